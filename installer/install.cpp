#include "installer/install.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t chunkSize = 1 << 16;

// No launcher is this large: a bigger file at a command's name is not read
// through in search of the marker.
constexpr std::uintmax_t largestLauncher = std::uintmax_t{64} << 20;

// The state of one run, handed from step to step.
struct Run {
    const InstallRequest& request;
    std::ostream& out;
    std::ostream& err;
    InstallCounts& counts;
    fs::path cmd;   // the target's cmd/ directory
    fs::path local; // the launcher file in cmd/ that symbolic links name
};

// What a file in cmd/ is made as.
enum class Placement { LinkToLocal, HardLinkOrCopy, Copy };

std::string shown(const fs::path& path)
{
    return path.u8string();
}

void fail(Run& run, const char* what, const fs::path& path, const std::error_code& error)
{
    run.err << "install-commands: cannot " << what << ' ' << shown(path) << ": " << error.message() << '\n';
    ++run.counts.failed;
}

bool sameContent(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const auto sizeA = fs::file_size(a, error);
    if (error)
        return false;
    const auto sizeB = fs::file_size(b, error);
    if (error || sizeA != sizeB)
        return false;
    std::ifstream inA(a, std::ios::binary);
    std::ifstream inB(b, std::ios::binary);
    if (!inA || !inB)
        return false;
    std::vector<char> bufferA(chunkSize);
    std::vector<char> bufferB(chunkSize);
    for (;;) {
        inA.read(bufferA.data(), chunkSize);
        inB.read(bufferB.data(), chunkSize);
        const auto gotA = inA.gcount();
        if (gotA != inB.gcount() || std::memcmp(bufferA.data(), bufferB.data(), gotA) != 0)
            return false;
        if (gotA == 0 || !inA || !inB)
            return inA.eof() && inB.eof() && !inA.bad() && !inB.bad();
    }
}

bool linksToLocal(const Run& run, const fs::path& path, const fs::file_status& status)
{
    if (!fs::is_symlink(status))
        return false;
    std::error_code error;
    const fs::path text = fs::read_symlink(path, error);
    return !error && text == run.local.filename();
}

bool isLauncher(const Run& run, const fs::path& path, const fs::file_status& status)
{
    return linksToLocal(run, path, status) || carriesLauncherMarker(path);
}

// The script a command runs: its name without the executable suffix and,
// when it holds a dot, without the part from its last dot, then ".pl".
bool hasScript(const Run& run, std::string name)
{
    const std::string& suffix = run.request.suffix;
    if (!suffix.empty() && name.size() >= suffix.size()
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    const fs::path script = fs::u8path(name + ".pl");
    std::error_code error;
    return fs::is_regular_file(run.cmd / script, error)
        || fs::is_regular_file(run.request.root / "lib" / "scripts" / script, error);
}

// Makes path into what placement says, through a temporary name beside it
// and a rename, so that a command is never missing or half written.
bool place(Run& run, const fs::path& path, Placement placement, std::string& how)
{
    fs::path temporary = run.cmd / fs::u8path("." + path.filename().u8string() + ".install-commands-new");
    std::error_code error;
    // The temporary name is the installer's own, and runs take turns (the
    // command line holds a lock on cmd/): whatever a run that was cut off
    // left there goes, half-written copies included.
    const fs::file_status leftover = fs::symlink_status(temporary, error);
    if (fs::is_directory(leftover)) {
        run.err << "install-commands: cannot use " << shown(temporary) << ": a directory is in the way\n";
        ++run.counts.failed;
        return false;
    }
    if (fs::exists(leftover))
        fs::remove(temporary, error);
    const fs::path& source = run.request.launcher;
    switch (placement) {
    case Placement::LinkToLocal:
        how = "symbolic link";
        fs::create_symlink(run.local.filename(), temporary, error);
        break;
    case Placement::HardLinkOrCopy:
        how = "hard link";
        fs::create_hard_link(source, temporary, error);
        if (!error)
            break;
        [[fallthrough]];
    case Placement::Copy:
        how = "copy";
        error.clear();
        copyFileBytes(source, temporary, error);
        if (!error)
            fs::permissions(temporary, fs::status(source).permissions(), error);
        break;
    }
    if (!error)
        fs::rename(temporary, path, error);
    if (error) {
        fail(run, "write", path, error);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

std::string predicted(Placement placement)
{
    switch (placement) {
    case Placement::LinkToLocal:
        return "symbolic link";
    case Placement::HardLinkOrCopy:
        return "hard link or copy";
    case Placement::Copy:
        break;
    }
    return "copy";
}

// Brings one file in cmd/ up to date: creates it when missing, refreshes it
// when it is a launcher that is not the current one, and otherwise leaves
// it alone. Returns true when the file is the current launcher afterwards.
bool ensure(Run& run, const fs::path& path, Placement placement)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    const bool present = fs::exists(status);
    if (present) {
        const bool current = placement == Placement::LinkToLocal
            ? linksToLocal(run, path, status)
            : fs::is_regular_file(fs::status(path, error)) && sameContent(path, run.request.launcher);
        if (current) {
            ++run.counts.kept;
            return true;
        }
        if (!isLauncher(run, path, status)) {
            run.out << "left alone: " << shown(path) << " (not a launcher)\n";
            ++run.counts.leftAlone;
            return false;
        }
    }
    std::string how = predicted(placement);
    if (!run.request.dryRun && !place(run, path, placement, how))
        return false;
    const char* verb = present ? (run.request.dryRun ? "would refresh" : "refreshed")
                               : (run.request.dryRun ? "would create" : "created");
    run.out << verb << ": " << shown(path) << " (" << how << ")\n";
    ++(present ? run.counts.refreshed : run.counts.created);
    return true;
}

// Command names, sorted, for every script NAME.pl in the given directories.
std::set<std::string> commandNames(Run& run)
{
    std::set<std::string> names;
    for (const fs::path& directory : {run.cmd, run.request.root / "lib" / "scripts"}) {
        std::error_code error;
        if (!fs::is_directory(directory, error))
            continue;
        std::vector<fs::path> scripts;
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".pl" && fs::is_regular_file(it->path(), error))
                scripts.push_back(it->path());
        if (error)
            fail(run, "read", directory, error);
        for (const fs::path& script : scripts) {
            const std::string name = script.stem().u8string();
            if (name.find('.') != std::string::npos) {
                run.out << "left alone: " << shown(script)
                        << " (a command with a dot in its name runs the script named up to its last dot)\n";
                ++run.counts.leftAlone;
                continue;
            }
            names.insert(name + run.request.suffix);
        }
    }
    return names;
}

void removeStale(Run& run)
{
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(run.cmd, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) {
        fail(run, "read", run.cmd, error);
        return;
    }
    std::sort(entries.begin(), entries.end());
    const std::string& suffix = run.request.suffix;
    const std::string launcherName = launcherFileStem + suffix;
    for (const fs::path& path : entries) {
        const std::string name = path.filename().u8string();
        // Only what the installer makes goes: a name without a dot (with the
        // executable suffix), never the launcher itself under its own name or
        // the one the commands run, and on POSIX only symbolic links. A copy
        // such as "perllauncher.bak" or a hand-made copy stays.
        if (path.filename() == run.local.filename() || name == launcherName)
            continue;
        if (!suffix.empty() && (name.size() < suffix.size()
                                || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0))
            continue;
        if (name.find('.') < name.size() - suffix.size())
            continue;
        if (!run.request.removeAll && hasScript(run, name))
            continue;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error || fs::is_directory(status) || !isLauncher(run, path, status))
            continue;
        if (run.request.form == CommandForm::SymbolicLink && !fs::is_symlink(status))
            continue;
        if (!run.request.dryRun && !fs::remove(path, error)) {
            fail(run, "remove", path, error);
            continue;
        }
        run.out << (run.request.dryRun ? "would remove: " : "removed: ") << shown(path)
                << (run.request.removeAll ? " (removing every command)\n" : " (its script has gone)\n");
        ++run.counts.removed;
    }
}

} // namespace

std::string launcherMarkerPrefix()
{
    // Put together at run time, so that the installer's own binary does not
    // carry the marker and is never taken for a launcher.
    std::string prefix = "PerlLauncher-Command";
    prefix += "-Marker/";
    return prefix;
}

void copyFileBytes(const fs::path& source, const fs::path& destination, std::error_code& error)
{
    // Not fs::copy_file: on Linux it copies with sendfile and reports a full
    // disk (a short count) as an input/output error.
    error.clear();
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error.assign(errno != 0 ? errno : ENOENT, std::generic_category());
        return;
    }
    errno = 0;
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(chunkSize);
    while (out) {
        in.read(buffer.data(), chunkSize);
        if (in.gcount() <= 0)
            break;
        out.write(buffer.data(), in.gcount());
    }
    if (out)
        out.close();
    if (!out || in.bad())
        error.assign(errno != 0 ? errno : EIO, std::generic_category());
}

bool carriesLauncherMarker(const fs::path& file)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return false;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > largestLauncher)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::string needle = launcherMarkerPrefix();
    std::vector<char> buffer(chunkSize);
    std::string window;
    // A launcher is a program (ELF or PE): a script or a text that quotes
    // the marker is not one.
    in.read(buffer.data(), 4);
    const std::string head(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (head != "\x7f" "ELF" && head.compare(0, 2, "MZ") != 0)
        return false;
    window = head;
    while (in.read(buffer.data(), chunkSize), in.gcount() > 0) {
        window.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (window.find(needle) != std::string::npos)
            return true;
        // Keep what could be the start of a marker split across two chunks.
        window.erase(0, window.size() - std::min(window.size(), needle.size() - 1));
    }
    return false;
}

int installCommands(const InstallRequest& request, std::ostream& out, std::ostream& err, InstallCounts& counts)
{
    Run run{request, out, err, counts, request.target / "cmd", {}};
    std::error_code error;
    if (!fs::is_directory(request.root, error)) {
        err << "install-commands: no installation root " << shown(request.root) << '\n';
        return 1;
    }
    if (!fs::is_directory(run.cmd, error)) {
        err << "install-commands: no directory " << shown(run.cmd) << '\n';
        return 1;
    }
    if (!fs::exists(request.launcher, error)) {
        err << "install-commands: no launcher " << shown(request.launcher) << '\n';
        return 1;
    }
    if (!carriesLauncherMarker(request.launcher)) {
        err << "install-commands: " << shown(request.launcher) << " is not a launcher\n";
        return 1;
    }
    run.local = run.cmd / request.launcher.filename();
    bool ready = true;
    // Symbolic links name a launcher in their own directory; a target other
    // than the launcher's gets a copy of it first.
    if (request.form == CommandForm::SymbolicLink && !fs::equivalent(request.launcher.parent_path(), run.cmd, error))
        ready = ensure(run, run.local, Placement::Copy);
    if (ready && !request.removeAll) {
        const Placement placement =
            request.form == CommandForm::SymbolicLink ? Placement::LinkToLocal : Placement::HardLinkOrCopy;
        for (const std::string& name : commandNames(run)) {
            const fs::path path = run.cmd / fs::u8path(name);
            if (path.filename() == run.local.filename())
                continue;
            ensure(run, path, placement);
        }
    }
    if (request.prune || request.removeAll)
        removeStale(run);
    out << "install-commands: " << counts.created << " created, " << counts.refreshed << " refreshed, "
        << counts.kept << " already there, " << counts.leftAlone << " left alone, " << counts.removed
        << " removed" << (request.dryRun ? " (dry run: nothing changed)" : "") << '\n';
    return counts.failed == 0 && ready ? 0 : 1;
}

// The installer's file operations on POSIX: every step goes through the
// descriptor of the directory it works in (openat, O_NOFOLLOW, O_EXCL,
// fchmod, renameat).
#include "installer/system.h"
#include "platform/scoped_handle.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

struct DirectoryState {
    Descriptor fd;
};

struct LockState {
    Descriptor fd;
};

namespace {

// A directory stream, which closedir closes with its descriptor.
struct DirectoryStreamTraits {
    using Handle = DIR*;
    static DIR* invalid() { return nullptr; }
    static bool isValid(DIR* stream) { return stream != nullptr; }
    static bool close(DIR* stream) { return closedir(stream) == 0; }
};
using DirectoryStream = ScopedHandle<DirectoryStreamTraits>;

constexpr char scratchPrefix[] = ".install-commands-";

// A name no one can guess ahead of the run; O_EXCL makes a guessed one fail
// anyway, and the caller then draws another.
std::string scratchName()
{
    std::random_device random;
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = scratchPrefix;
    for (int i = 0; i < 16; ++i)
        name += digits[random() & 15];
    return name + ".tmp";
}

EntryKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::Regular;
    if (S_ISLNK(mode))
        return EntryKind::SymbolicLink;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

FsError lastError()
{
    return FsError{errno != 0 ? errno : EIO};
}

FsError writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? lastError() : FsError{EIO};
        done += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace

// A descriptor only read from, and a lock that ends with its descriptor:
// their close has nothing to lose.
void DirectoryClose::operator()(DirectoryState* state) const
{
    delete state;
}

void LockRelease::operator()(LockState* state) const
{
    delete state;
}

bool fsErrorIsMissing(FsError error)
{
    return error.code == ENOENT;
}

bool fsErrorMayBeInUse(FsError error)
{
    return error.code == ETXTBSY || error.code == EBUSY;
}

FsError fsNameTooLong()
{
    return FsError{ENAMETOOLONG};
}

FsError openDirectory(const std::string& path, Directory& directory)
{
    Descriptor fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return lastError();
    directory.reset(new DirectoryState{std::move(fd)});
    return {};
}

FsError openSubdirectory(const Directory& parent, const std::string& name, bool followLink, Directory& directory)
{
    Descriptor fd(
        openat(parent->fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd)
        return lastError();
    directory.reset(new DirectoryState{std::move(fd)});
    return {};
}

bool sameDirectory(const Directory& a, const Directory& b)
{
    struct stat first;
    struct stat second;
    return fstat(a->fd.get(), &first) == 0 && fstat(b->fd.get(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

FsError listDirectory(const Directory& directory, std::vector<Entry>& entries)
{
    // A descriptor of its own: readdir moves it, and the stream takes it.
    Descriptor fd(openat(directory->fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return lastError();
    const DirectoryStream stream(fdopendir(fd.get()));
    if (!stream)
        return lastError();
    (void)fd.release();
    FsError error;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(stream.get());
        if (!entry) {
            if (errno != 0)
                error = lastError();
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        entries.push_back({entry->d_name, entryKind(directory, entry->d_name, false)});
    }
    return error;
}

EntryKind entryKind(const Directory& directory, const std::string& name, bool followLink)
{
    struct stat status;
    if (fstatat(directory->fd.get(), name.c_str(), &status, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG ? EntryKind::Missing : EntryKind::Other;
    return kindOf(status.st_mode);
}

FsError readLink(const Directory& directory, const std::string& name, std::string& text)
{
    char buffer[PATH_MAX];
    const ssize_t n = readlinkat(directory->fd.get(), name.c_str(), buffer, sizeof buffer);
    if (n < 0)
        return lastError();
    if (static_cast<std::size_t>(n) >= sizeof buffer)
        return FsError{ENAMETOOLONG};
    text.assign(buffer, static_cast<std::size_t>(n));
    return {};
}

ReadEnd readRegularFile(const Directory& directory, const std::string& name, bool followLink, std::uint64_t limit,
                        std::string& bytes, unsigned& mode, FsError& error)
{
    const Descriptor file(openat(directory->fd.get(), name.c_str(),
                                 O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW)));
    if (!file) {
        error = lastError();
        return error.code == ELOOP ? ReadEnd::NotRegular : ReadEnd::Failed;
    }
    const int fd = file.get();
    struct stat status;
    ReadEnd end = ReadEnd::Read;
    if (fstat(fd, &status) != 0) {
        error = lastError();
        end = ReadEnd::Failed;
    } else if (!S_ISREG(status.st_mode)) {
        end = ReadEnd::NotRegular;
    } else if (static_cast<std::uint64_t>(status.st_size) > limit) {
        end = ReadEnd::TooLarge;
    } else {
        mode = status.st_mode & 07777;
        bytes.clear();
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = lastError();
                end = ReadEnd::Failed;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (bytes.size() > limit) {
                end = ReadEnd::TooLarge;
                break;
            }
        }
    }
    return end;
}

FsError writeScratchFile(const Directory& directory, const std::string& bytes, unsigned mode, std::string& name)
{
    Descriptor file;
    for (int attempt = 0; !file; ++attempt) {
        name = scratchName();
        file.reset(openat(directory->fd.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file && (errno != EEXIST || attempt == 100))
            return lastError();
    }
    FsError error = writeAll(file.get(), bytes);
    if (!error && fchmod(file.get(), mode & 0777) != 0)
        error = lastError();
    if (!error && fsync(file.get()) != 0)
        error = lastError();
    // The file's last data may be lost in the close: its failure counts.
    if (!file.close() && !error)
        error = lastError();
    if (error)
        unlinkat(directory->fd.get(), name.c_str(), 0);
    return error;
}

FsError linkScratch(const Directory& directory, const std::string& text, std::string& name)
{
    for (int attempt = 0;; ++attempt) {
        name = scratchName();
        if (symlinkat(text.c_str(), directory->fd.get(), name.c_str()) == 0)
            return {};
        if (errno != EEXIST || attempt == 100)
            return lastError();
    }
}

FsError replaceEntry(const Directory& directory, const std::string& scratch, const std::string& name, std::string&)
{
    if (renameat(directory->fd.get(), scratch.c_str(), directory->fd.get(), name.c_str()) != 0) {
        const FsError error = lastError();
        unlinkat(directory->fd.get(), scratch.c_str(), 0);
        return error;
    }
    // A file system that cannot sync a directory (EINVAL) writes it as it
    // goes.
    if (fsync(directory->fd.get()) != 0 && errno != EINVAL)
        return lastError();
    return {};
}

FsError removeEntry(const Directory& directory, const std::string& name, std::string&)
{
    return unlinkat(directory->fd.get(), name.c_str(), 0) == 0 ? FsError{} : lastError();
}

bool isScratchName(const std::string& name)
{
    return name.compare(0, sizeof scratchPrefix - 1, scratchPrefix) == 0;
}

bool namesFollowWindowsRules()
{
    return false;
}

bool needsLongPaths(const Directory&, const std::string&)
{
    return false;
}

bool nameFits(const Directory& directory, const std::string& name)
{
    const long longest = fpathconf(directory->fd.get(), _PC_NAME_MAX);
    return name.size() <= static_cast<std::size_t>(longest > 0 ? longest : NAME_MAX);
}

FsError probeWritable(const Directory& directory)
{
    return faccessat(directory->fd.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? FsError{} : lastError();
}

std::string nameKey(const std::string& name)
{
    return name;
}

namespace {

// True while the file at lockName is the one fd holds open: not removed or
// replaced since (as an older installer's --remove-all did).
bool stillAtItsName(const Directory& directory, const std::string& lockName, int fd)
{
    struct stat held;
    struct stat named;
    return fstat(fd, &held) == 0 && fstatat(directory->fd.get(), lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

LockEnd lockDirectory(const Directory& directory, const std::string& lockName, int waitSeconds,
                      const std::function<void()>& waiting, DirectoryLock& lock, FsError& error)
{
    // A steady clock: the wait is as long as the message says, whatever
    // the wall clock does meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    bool told = false;
    for (;;) {
        // Only this user can open the lock file (0600, never through a
        // link), so no one else can hold it, whatever they can read.
        errno = 0;
        Descriptor file(openat(directory->fd.get(), lockName.c_str(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
        if (!file) {
            error = lastError();
            return LockEnd::Failed;
        }
        const int fd = file.get();
        struct stat status;
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            error = errno != 0 ? lastError() : FsError{EINVAL};
            return LockEnd::Failed;
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = lastError();
                return LockEnd::Failed;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return LockEnd::TimedOut;
            if (!told) {
                waiting();
                told = true;
            }
            usleep(100 * 1000);
        }
        // A file removed while this run waited for it locks nothing that
        // the next run sees: start again with the file now at the name.
        if (stillAtItsName(directory, lockName, fd)) {
            lock.reset(new LockState{std::move(file)});
            return LockEnd::Taken;
        }
    }
}

namespace {

// The colon-separated fields of each line of one of the system's account
// files. The files themselves are read, not the name service: the
// installer is a static program, and a name-service module loaded into it
// (systemd's, LDAP's) may crash it or hang it on the network, while it runs
// as root. False when the file cannot be read.
bool forEachAccountLine(const char* path, const std::function<void(const std::vector<std::string>&)>& take)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t colon; (colon = line.find(':', start)) != std::string::npos; start = colon + 1)
            fields.push_back(line.substr(start, colon - start));
        fields.push_back(line.substr(start));
        take(fields);
    }
    return !file.bad();
}

// True when group 0 has members besides root: users /etc/group lists for
// it, or users whose own group it is in /etc/passwd. Its write permission
// then lets others write. Files that cannot be read count as such members.
bool rootGroupHasOthers()
{
    bool others = false;
    const bool groups = forEachAccountLine("/etc/group", [&](const std::vector<std::string>& fields) {
        if (fields.size() < 4 || fields[2] != "0")
            return;
        std::size_t start = 0;
        const std::string& members = fields[3];
        while (start <= members.size()) {
            std::size_t comma = members.find(',', start);
            if (comma == std::string::npos)
                comma = members.size();
            const std::string member = members.substr(start, comma - start);
            if (!member.empty() && member != "root")
                others = true;
            start = comma + 1;
        }
    });
    const bool users = forEachAccountLine("/etc/passwd", [&](const std::vector<std::string>& fields) {
        if (fields.size() >= 4 && fields[3] == "0" && fields[2] != "0")
            others = true;
    });
    return others || !groups || !users;
}

// True when the directory's access control list lets a named user other
// than root, or a named group with members besides root, write in it: the
// mode bits alone do not show such grants. The list is the kernel's
// extended attribute: a 4-byte version, then entries of a 16-bit tag,
// 16-bit permissions and a 32-bit id.
bool aclLetsOthersWrite(int fd, bool rootGroupWrites)
{
    unsigned char list[4096];
    const ssize_t size = fgetxattr(fd, "system.posix_acl_access", list, sizeof list);
    if (size < 0)
        return errno == ERANGE; // too long to read: take it for the worst
    constexpr unsigned tagUser = 0x02, tagGroup = 0x08, tagMask = 0x10, permissionWrite = 0x02;
    const auto field16 = [&](ssize_t at) { return static_cast<unsigned>(list[at] | list[at + 1] << 8); };
    const auto field32 = [&](ssize_t at) {
        return static_cast<unsigned long>(list[at]) | static_cast<unsigned long>(list[at + 1]) << 8
            | static_cast<unsigned long>(list[at + 2]) << 16 | static_cast<unsigned long>(list[at + 3]) << 24;
    };
    unsigned mask = permissionWrite;
    bool named = false;
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        const unsigned tag = field16(at);
        if (tag == tagMask)
            mask = field16(at + 2);
        else if ((tag == tagUser || tag == tagGroup) && (field16(at + 2) & permissionWrite)
                 && (field32(at + 4) != 0 || (tag == tagGroup && rootGroupWrites)))
            named = true;
    }
    return named && (mask & permissionWrite);
}

} // namespace

Privilege dropPrivilegeFor(const Directory& directory, const std::string& shownPath, std::string& note,
                           std::string& refusal)
{
    if (geteuid() != 0)
        return Privilege::Unchanged;
    struct stat status;
    if (fstat(directory->fd.get(), &status) != 0) {
        refusal = "cannot examine " + shownPath + ": " + fsErrorText(lastError());
        return Privilege::Refused;
    }
    if (status.st_uid == 0) {
        // Root's own directory: safe unless someone besides root may write
        // in it (a group with members besides root, or everyone), and then
        // no one owner can stand in for root.
        const bool rootGroupWrites = rootGroupHasOthers();
        const bool groupWrites = (status.st_mode & S_IWGRP) && (status.st_gid != 0 || rootGroupWrites);
        const bool aclWrites = aclLetsOthersWrite(directory->fd.get(), rootGroupWrites);
        if (!groupWrites && !(status.st_mode & S_IWOTH) && !aclWrites)
            return Privilege::Unchanged;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        refusal = "refusing to work as root in " + shownPath + ": users other than root can write in it (mode "
            + mode + (aclWrites ? ", and its access control list" : "") + "); make it writable by root alone ("
            + (aclWrites ? "setfacl -b, " : "") + "chmod go-w), or run the installer as the user who owns the suite";
        return Privilege::Refused;
    }
    // The owner can already change everything in the directory: working as
    // the owner gives nothing away, and root's rights are never used there.
    const uid_t uid = status.st_uid;
    gid_t gid = status.st_gid;
    std::string who = "uid " + std::to_string(uid);
    const std::string uidText = std::to_string(uid);
    bool named = false;
    forEachAccountLine("/etc/passwd", [&](const std::vector<std::string>& fields) {
        if (named || fields.size() < 4 || fields[2] != uidText)
            return;
        char* end = nullptr;
        const unsigned long group = std::strtoul(fields[3].c_str(), &end, 10);
        if (fields[3].empty() || *end != '\0')
            return;
        gid = static_cast<gid_t>(group);
        who = fields[0];
        named = true;
    });
    if (setgroups(1, &gid) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) {
        refusal = "refusing to work as root in " + shownPath + ", which " + who
            + " owns: cannot become that user: " + fsErrorText(lastError());
        return Privilege::Refused;
    }
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    if (getresuid(&real, &effective, &saved) != 0 || real != uid || effective != uid || saved != uid
        || setuid(0) == 0) {
        refusal = "refusing to work as root in " + shownPath + ": root's rights could not be given up";
        return Privilege::Refused;
    }
    note = "working as " + who + ", the owner of " + shownPath;
    return Privilege::Dropped;
}

bool slashQuestionIsHelp()
{
    return false;
}

bool commandsAreLinks()
{
    return true;
}

/*
 * Implements the shared test helpers. TempTree builds native-separator paths inside a
 * QTemporaryDir and lays out directories and files there. EnvGuard and CwdGuard record the old
 * variable or current directory on construction and restore it in their destructors.
 * GermanCatalogs installs two translators for its lifetime. sep and native give paths this build's
 * separator.
 */
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>

TempTree::TempTree()
{
    EXPECT_TRUE(dir_.isValid());
}

std::string TempTree::path() const
{
    return QDir::toNativeSeparators(dir_.path()).toStdString();
}

// Every '/' in the joined string, including any in relative, becomes the build's separator: on
// Windows, tree / "a/b" gives path() + "\a\b".
std::string TempTree::operator/(const std::string& relative) const
{
    std::string joined = path() + sep() + relative;
    for (char& c : joined)
        if (c == '/')
            c = QDir::separator().toLatin1();
    return joined;
}

void TempTree::makeDir(const std::string& relative) const
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(*this / relative)));
}

void TempTree::writeFile(const std::string& relative, const std::string& content, bool executable) const
{
    std::string full = *this / relative;
    // Parent directories are made first, so a nested file needs no earlier makeDir call.
    QDir().mkpath(QFileInfo(QString::fromStdString(full)).absolutePath());
    QFile file(QString::fromStdString(full));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

EnvGuard::EnvGuard(const char* name, const char* value) : name_(name)
{
    const char* old = std::getenv(name);
    // Whether the variable existed is kept apart from its value, so the destructor unsets a
    // variable that was absent rather than setting it empty.
    hadValue_ = old != nullptr;
    if (old)
        oldValue_ = old;
    if (value)
        qputenv(name, value);
    else
        qunsetenv(name);
}

EnvGuard::~EnvGuard()
{
    if (hadValue_)
        qputenv(name_.c_str(), oldValue_.c_str());
    else
        qunsetenv(name_.c_str());
}

CwdGuard::CwdGuard(const std::string& directory) : old_(QDir::currentPath().toStdString())
{
    EXPECT_TRUE(QDir::setCurrent(QString::fromStdString(directory)));
}

CwdGuard::~CwdGuard()
{
    QDir::setCurrent(QString::fromStdString(old_));
}

GermanCatalogs::GermanCatalogs()
{
    EXPECT_TRUE(launcher_.load(QStringLiteral("perllauncher_de"), QStringLiteral(LAUNCHER_LOCALE_DIR)));
    EXPECT_TRUE(identity_.load(QStringLiteral("zevoident_de"), QStringLiteral(LAUNCHER_LOCALE_DIR)));
    QCoreApplication::installTranslator(&launcher_);
    QCoreApplication::installTranslator(&identity_);
}

GermanCatalogs::~GermanCatalogs()
{
    // Removed in the reverse order of installation.
    QCoreApplication::removeTranslator(&identity_);
    QCoreApplication::removeTranslator(&launcher_);
}

std::string sep()
{
    return std::string(1, QDir::separator().toLatin1());
}

// Only backslashes change, so on Windows the path stays as it is.
std::string native(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = QDir::separator().toLatin1();
    return path;
}

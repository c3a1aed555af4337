// Helpers shared by the tests: temporary trees, environment changes that
// undo themselves, captured standard streams and the German catalogs.
#pragma once

#include <QTemporaryDir>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

// A temporary directory with helpers to lay out files in it.
class TempTree {
public:
    TempTree();
    std::string path() const;
    std::string operator/(const std::string& relative) const;
    void makeDir(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& content, bool executable = false) const;

private:
    QTemporaryDir dir_;
};

// Sets (or, with a null value, unsets) one variable for the lifetime of the
// object and restores the old value afterwards.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string name_;
    bool hadValue_;
    std::string oldValue_;
};

// Changes the current directory for the lifetime of the object.
class CwdGuard {
public:
    explicit CwdGuard(const std::string& directory);
    ~CwdGuard();

private:
    std::string old_;
};

// Installs the compiled German catalogs for the lifetime of the object.
class GermanCatalogs {
public:
    GermanCatalogs();
    ~GermanCatalogs();

private:
    QTranslator launcher_;
    QTranslator identity_;
};

// Output of a function's writes to standard error / standard output.
template <typename F>
std::string stderrOf(F&& f);
template <typename F>
std::string stdoutOf(F&& f);

#include <gtest/gtest.h>

template <typename F>
std::string stderrOf(F&& f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

template <typename F>
std::string stdoutOf(F&& f)
{
    testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Directory separator of this build as a string, for expected paths.
std::string sep();
// Replaces every "\" in a Windows-style example path by this build's separator.
std::string native(std::string path);

#include "platform/child_start_win32.h"

#include "base/alloc.h"

#include <cstring>
#include <cwchar>
#include <initializer_list>

namespace {

// A job that takes its processes with it when the launcher ends: whatever
// ends the launcher closes its handle to the job, and the system then kills
// the processes in it. The handle is not inherited, so no child can keep the
// job alive. Null when the system gives no such job.
OwnedHandle createKillOnCloseJob(JobReach reach)
{
    OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (reach == JobReach::ChildOnly)
        limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return OwnedHandle();
    return job;
}

struct AttributeListFree {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const
    {
        DeleteProcThreadAttributeList(list);
        launcherFree(list);
    }
};
using AttributeList = std::unique_ptr<std::remove_pointer_t<LPPROC_THREAD_ATTRIBUTE_LIST>, AttributeListFree>;

// The list that limits inheritance to count handles (which must outlive it).
DWORD handleListAttribute(HANDLE* handles, std::size_t count, AttributeList& list)
{
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto* memory = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(launcherAlloc(size));
    if (!memory)
        return ERROR_NOT_ENOUGH_MEMORY;
    if (!InitializeProcThreadAttributeList(memory, 1, 0, &size)) {
        DWORD error = GetLastError();
        launcherFree(memory);
        return error;
    }
    list.reset(memory);
    if (!UpdateProcThreadAttribute(list.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   count * sizeof(HANDLE), nullptr, nullptr))
        return GetLastError();
    return 0;
}

} // namespace

DWORD startChild(const ChildStart& start, StartedChild& child)
{
    child = StartedChild();
    STARTUPINFOEXW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    DWORD flags = NORMAL_PRIORITY_CLASS | start.flags;

    // The standard handles, each once (a handle named twice in the list
    // makes the start fail), and no other.
    HANDLE inherited[3];
    std::size_t count = 0;
    AttributeList attributes;
    if (start.handles) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = start.handles->input;
        startup.StartupInfo.hStdOutput = start.handles->output;
        startup.StartupInfo.hStdError = start.handles->error;
        for (HANDLE handle : {start.handles->input, start.handles->output, start.handles->error}) {
            bool named = handle == nullptr || handle == INVALID_HANDLE_VALUE;
            for (std::size_t i = 0; i < count; ++i)
                named = named || inherited[i] == handle;
            if (!named)
                inherited[count++] = handle;
        }
        if (count > 0) {
            if (DWORD error = handleListAttribute(inherited, count, attributes))
                return error;
            startup.StartupInfo.cb = sizeof startup;
            startup.lpAttributeList = attributes.get();
            flags |= EXTENDED_STARTUPINFO_PRESENT;
        }
    }
    const BOOL inherit = !start.handles || count > 0;

    // With a job the child starts suspended, so that it cannot start
    // anything before it is in the job; without one it starts as it always did.
    OwnedHandle job = createKillOnCloseJob(start.reach);
    if (job)
        flags |= CREATE_SUSPENDED;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    if (!CreateProcessW(start.application, start.commandLine, nullptr, nullptr, inherit, flags, nullptr, nullptr,
                        &startup.StartupInfo, &process))
        return GetLastError();
    OwnedHandle processHandle(process.hProcess);
    OwnedHandle thread(process.hThread);
    if (job) {
        // The launcher's own job may refuse a second one (before Windows 8
        // every job does): the child then runs outside any job of ours.
        if (!AssignProcessToJobObject(job.get(), processHandle.get()))
            job.reset();
        // A child that cannot be resumed would never run: it is ended and
        // counts as not started.
        if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
            DWORD error = GetLastError();
            TerminateProcess(processHandle.get(), 1);
            return error;
        }
    }
    child.job = std::move(job);
    child.process = std::move(processHandle);
    return 0;
}

WideString startablePath(const char* program)
{
    std::size_t length = 0;
    WideString wide = wideFromText(program, &length);
    if (!wide || length < MAX_PATH)
        return wide;
    WidePath full(program);
    if (!full)
        return nullptr;
    DWORD shortLength = GetShortPathNameW(full.get(), nullptr, 0);
    if (shortLength != 0) {
        WideString shortPath(static_cast<wchar_t*>(launcherAlloc(shortLength * sizeof(wchar_t))));
        if (!shortPath)
            return nullptr;
        if (GetShortPathNameW(full.get(), shortPath.get(), shortLength) < shortLength) {
            // The short form keeps the prefix; below MAX_PATH it does without.
            const wchar_t* plain = shortPath.get();
            if (std::wcsncmp(plain, L"\\\\?\\", 4) == 0 && plain[4] != L'\0' && plain[5] == L':')
                plain += 4;
            const std::size_t plainLength = std::wcslen(plain);
            if (plainLength < MAX_PATH) {
                std::memmove(shortPath.get(), plain, (plainLength + 1) * sizeof(wchar_t));
                return shortPath;
            }
        }
    }
    return full.releaseLong();
}

/*
 * Exports the script's environment entries in order, each only while every earlier one returned
 * Status::Ok.
 */
#include "launcher/exports.h"

#include "launcher/discovery.h"

Status exportForScript(const Installation& where, const RunOptions& how)
{
    Status status = Status::Ok;
    if (where.targetDerived)
        status = exportEnvironment("ORLTGT", where.targetDirectory.get());
    if (status == Status::Ok && how.verbose)
        status = exportEnvironment("ORLEMSTUDIO_VERBOSE", "on");
    // ORLEMBIN is exported whatever the flags, unless an earlier export failed.
    if (status == Status::Ok)
        status = exportEnvironment("ORLEMBIN", where.interpreterDirectory.get());
    return status;
}

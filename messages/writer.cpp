/*
 * Builds each launcher message in a LineBuffer and hands it to a TextSink in one call: the
 * identity label (translated product name, program name, " - "), then the translated message with
 * %1 and %2 replaced, or untranslated parts. MessageWriter adopts the user's locale once before
 * its first translation and remembers whether an ambiguity warning was already written.
 */
#include "messages/writer.h"

#include "messages/products.h"
#include "messages/status_text.h"
#include "platform/helper_run.h"
#include "platform/platform.h"

#include <cstring>

bool writeBytes(std::FILE* stream, const char* text)
{
    // fputs returns EOF on failure, so false means the text was not all written.
    return std::fputs(text, stream) != EOF;
}

LineBuffer::~LineBuffer()
{
    if (data_ != local_)
        launcherFree(data_);
}

void LineBuffer::add(const char* text, std::size_t length)
{
    while (length > 0) {
        // The extra byte is kept for the terminator that flush writes.
        if (size_ + length + 1 > capacity_) {
            // Doubling from the current capacity: with 512 bytes, 500 used and 100 more, 601 are
            // needed, so 1024 are allocated.
            std::size_t wanted = capacity_ * 2;
            while (wanted < size_ + length + 1)
                wanted *= 2;
            char* grown = static_cast<char*>(launcherAlloc(wanted));
            // On a failed allocation the capacity stays as it is; the loop fills the room left,
            // flushes, and continues from empty, so the bytes arrive in order but in several
            // writes.
            if (grown) {
                std::memcpy(grown, data_, size_);
                if (data_ != local_)
                    launcherFree(data_);
                data_ = grown;
                capacity_ = wanted;
            }
        }
        std::size_t room = capacity_ - 1 - size_;
        std::size_t part = length < room ? length : room;
        std::memcpy(data_ + size_, text, part);
        size_ += part;
        text += part;
        length -= part;
        if (length > 0)
            flush();
    }
}

void LineBuffer::add(const char* text)
{
    add(text, std::strlen(text));
}

void LineBuffer::flush()
{
    if (size_ == 0)
        return;
    // add always leaves one byte free past size_ for this terminator.
    data_[size_] = '\0';
    // A message that cannot be written changes nothing the launcher does:
    // its status stays the script's or its own.
    static_cast<void>(sink_(stream_, data_));
    size_ = 0;
}

MessageWriter::MessageWriter(CatalogSource catalogs, const char* programName, Product product, TextSink sink)
    : catalogs_(catalogs), sink_(sink), programName_(programName ? programName : ""), product_(product)
{
}

const char* MessageWriter::translate(const char* context, const char* source, const char* comment)
{
    if (!localeAdopted_) {
        // The system's own texts (the reason of a failed start) come in the
        // user's language from the first message on.
        localeAdopted_ = true;
        platformAdoptUserLocale();
    }
    return catalogs_.translate(context, source, comment);
}

const char* MessageWriter::identityLabel()
{
    return translate("ZEVOIdent", productIdentity(product_).label, "");
}

void MessageWriter::addMessage(LineBuffer& line, const MessageText& message, const char* arg1, const char* arg2)
{
    // The translation is scanned once and copied in runs between placeholders: Cannot start "%1":
    // %2 with a.exe and denied gives Cannot start "a.exe": denied.
    const char* text = translate(message.context, message.text.source, message.text.comment);
    const char* plain = text;
    for (const char* c = text; *c; ++c) {
        if (c[0] != '%')
            continue;
        // Only %1 and %2 with a given argument are replaced; any other percent sign, or %2 without
        // arg2, stays in the text.
        const char* argument = c[1] == '1' ? arg1 : c[1] == '2' ? arg2 : nullptr;
        if (!argument)
            continue;
        line.add(plain, static_cast<std::size_t>(c - plain));
        line.add(argument);
        // Skips the digit so that plain resumes after it; the argument's own bytes are never
        // scanned for placeholders.
        ++c;
        plain = c + 1;
    }
    // Writes the tail after the last replaced placeholder, or the whole text when none was
    // replaced.
    line.add(plain);
}

void MessageWriter::addLabel(LineBuffer& line)
{
    line.add(identityLabel());
    line.add(" ");
    line.add(programName_);
    line.add(" - ");
}

void MessageWriter::identityLine(std::FILE* stream, const MessageText& message, const char* arg1, const char* arg2)
{
    LineBuffer line(stream, sink_);
    addLabel(line);
    addMessage(line, message, arg1, arg2);
    line.flush();
}

void MessageWriter::versionIdentityLine(std::FILE* stream, const MessageText& message)
{
    LineBuffer line(stream, sink_);
    addLabel(line);
    addMessage(line, message);
    // Here the message has no line feed of its own, unlike the messages given to identityLine.
    line.add("\n");
    line.flush();
}

void MessageWriter::errorLine(std::FILE* stream, Status status, SystemError systemError)
{
    LineBuffer line(stream, sink_);
    addLabel(line);
    addMessage(line, msgErrorPrefix);
    line.add(" ");
    // The system's text is already in the user's language; the catalogs
    // translate the launcher's own status messages.
    OwnedString text;
    // A SystemError whose text cannot be had falls back to statusMessage, which gives the fallback
    // text.
    if (status == Status::SystemError && platformErrorText(systemError, text) == Status::Ok)
        line.add(text.get());
    else
        line.add(translate("Message", statusMessage(status), ""));
    line.add("\n");
    line.flush();
}

void MessageWriter::untranslatedText(std::FILE* stream, std::initializer_list<const char*> parts)
{
    LineBuffer line(stream, sink_);
    for (const char* part : parts)
        line.add(part);
    line.flush();
}

void MessageWriter::itemsLine(std::FILE* stream, const char* const* items, std::int32_t count)
{
    LineBuffer line(stream, sink_);
    for (std::int32_t i = 0; i < count; ++i) {
        line.add(items[i]);
        line.add(" ");
    }
    line.add("\n");
    line.flush();
}

void MessageWriter::systemErrorLine(std::FILE* stream, SystemError error)
{
    OwnedString text;
    if (platformErrorText(error, text) == Status::Ok)
        untranslatedText(stream, {text.get(), "\n"});
}

void MessageWriter::translatedText(std::FILE* stream, const MessageText& message, const char* arg1)
{
    LineBuffer line(stream, sink_);
    addMessage(line, message, arg1);
    line.flush();
}

void MessageWriter::ambiguousOption(const char* argument, const char* option)
{
    if (!ambiguityReported_)
        identityLine(stderr, msgAmbiguousOption, argument, option);
    else
        translatedText(stderr, msgAmbiguousContinuation, option);
    // The flag is set after either branch, so every call after the first writes the continuation
    // line.
    ambiguityReported_ = true;
}

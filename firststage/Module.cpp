/*
 * Judges a shared library by its path and its bytes, without loading it. ModuleProblem puts the
 * path to UntrustedBecause, then opens the file and hands the descriptor to Problem. That goes
 * from the ELF header through the program headers to the note segments, where BuildIdentifier
 * looks for the build note. Table and segment ranges are checked against the file's size before
 * they are read. The first objection ends the work; an empty string means there is none.
 */
#include "firststage/Module.h"

#include "os/Os.h"
#include "qt/Windows.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kOwnByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// More than any note segment of ours holds; a larger one is not read.
constexpr std::uint64_t kNotesRead = 1 << 16;

// pread may return fewer bytes than asked, so it is repeated until count is reached; the file
// ending first is a failure. A count of zero succeeds without reading.
bool ReadAt(int fd, std::uint64_t at, void* into, std::size_t count)
{
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = pread(fd, bytes + done, count - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether count bytes from offset lie in a file of size bytes, without the sum overflowing.
bool Within(std::uint64_t offset, std::uint64_t count, std::uint64_t size)
{
    return offset <= size && count <= size - offset;
}

// Rounds up to a multiple of alignment, which must not be zero: 6 at alignment 4 gives 9 / 4 * 4 =
// 8.
std::uint64_t Padded(std::uint64_t count, std::uint64_t alignment)
{
    return (count + alignment - 1) / alignment * alignment;
}

// The build identifier in the notes of one segment; empty when none of them is ours.
std::string BuildIdentifier(const std::vector<char>& notes, std::uint64_t alignment)
{
    std::uint64_t at = 0;
    // The subtraction is unsigned, so at must never pass the end; the check closing each turn
    // keeps that true.
    while (notes.size() - at >= 3 * sizeof(std::uint32_t)) {
        std::uint32_t sizes[3];
        std::memcpy(sizes, notes.data() + at, sizeof sizes);
        const std::uint64_t name = at + sizeof sizes;
        const std::uint64_t description = name + Padded(sizes[0], alignment);
        // The description starts after the name, so this range check also covers the name bytes
        // compared below.
        if (!Within(description, sizes[1], notes.size()))
            return {};
        if (sizes[2] == kBuildNoteType && sizes[0] == sizeof kBuildNoteName
            && std::memcmp(notes.data() + name, kBuildNoteName, sizeof kBuildNoteName) == 0)
            return std::string(notes.data() + description, strnlen(notes.data() + description, sizes[1]));
        at = description + Padded(sizes[1], alignment);
        if (at > notes.size())
            return {};
    }
    return {};
}

std::string Problem(int fd)
{
    struct stat file {};
    if (fstat(fd, &file) != 0)
        return std::strerror(errno);
    if (!S_ISREG(file.st_mode))
        return "it is not a file";
    const auto size = static_cast<std::uint64_t>(file.st_size);
    ElfW(Ehdr) header {};
    if (!ReadAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not a module";
    if (header.e_ident[EI_CLASS] != kOwnClass || header.e_ident[EI_DATA] != kOwnByteOrder
        || header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)))
        return "it is not a module for this system";
    const std::uint64_t headers = std::uint64_t{header.e_phnum} * header.e_phentsize;
    const std::uint64_t sections = std::uint64_t{header.e_shnum} * header.e_shentsize;
    // The section table comes last, so a file cut anywhere has lost at least that.
    if (!Within(header.e_phoff, headers, size) || !Within(header.e_shoff, sections, size))
        return "the file is cut short";
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd, header.e_phoff, segments.data(), headers))
        return "the file is cut short";
    std::string identifier;
    for (const ElfW(Phdr)& segment : segments) {
        // Checked for every segment, even once the identifier is found, because a cut in any of
        // them counts.
        if (!Within(segment.p_offset, segment.p_filesz, size))
            return "the file is cut short";
        if (segment.p_type != PT_NOTE || !identifier.empty() || segment.p_filesz > kNotesRead)
            continue;
        std::vector<char> notes(segment.p_filesz);
        if (!ReadAt(fd, segment.p_offset, notes.data(), notes.size()))
            return "the file is cut short";
        // Any alignment but 8, zero included, is read as 4, so Padded never divides by zero.
        identifier = BuildIdentifier(notes, segment.p_align == 8 ? 8 : 4);
    }
    if (identifier != KADRIX_BUILD_ID)
        return "it comes from another build of kadrix";
    return {};
}

} // namespace

std::string ModuleProblem(const std::string& path)
{
    const std::string executable = ExecutablePath();
    if (std::string why = UntrustedBecause(path, executable.substr(0, executable.rfind('/'))); !why.empty())
        return why;
    // Without O_NONBLOCK, opening a pipe would wait for a writer; this way Problem gets to refuse
    // it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    // Problem has many exits and leaves the descriptor open, so it is closed here once for all of
    // them.
    std::string problem = Problem(fd);
    close(fd);
    return problem;
}

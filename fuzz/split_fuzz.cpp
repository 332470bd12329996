// For any command-line tail: every argument is non-empty and can travel in an argv entry; no
// byte other than a separator or a quote is lost, added or moved; an argument list written back
// with each argument in quotes splits to the same list; and a tail cut at a blank outside any
// quote splits as its two halves do.
#include "core/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The bytes that are neither separators nor quotes, in order: what the split may only regroup.
std::string Kept(const std::string& bytes)
{
    std::string kept;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) > 32 && c != '"')
            kept += c;
    return kept;
}

std::string Quoted(const Args& args)
{
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "\"" : " \"") + arg + "\"";
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const Args args = SplitCommandLine(line);

    std::string joined;
    for (const std::string& arg : args) {
        if (arg.empty())
            Fail("an empty argument");
        if (arg.find('"') != std::string::npos)
            Fail("an argument holds a double quote");
        if (arg.find('\0') != std::string::npos)
            Fail("an argument holds a NUL");
        joined += arg;
    }
    if (Kept(joined) != Kept(line))
        Fail("bytes other than separators and quotes were lost, added or moved");

    if (SplitCommandLine(Quoted(args)) != args)
        Fail("the arguments, each quoted and joined, split differently");

    // The first byte picks where to cut; the cut only counts outside any quote.
    if (size > 1) {
        const std::size_t cut = data[0] % size;
        const std::string left = line.substr(0, cut);
        const std::string right = line.substr(cut);
        std::size_t quotes = 0;
        for (const char c : left)
            quotes += c == '"';
        if (quotes % 2 == 0) {
            Args halves = SplitCommandLine(left);
            const Args second = SplitCommandLine(right);
            halves.insert(halves.end(), second.begin(), second.end());
            if (SplitCommandLine(left + " " + right) != halves)
                Fail("a blank outside quotes did not separate the tail into its two halves");
        }
    }
    return 0;
}

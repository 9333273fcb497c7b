// skin-pack: packs skin folders into .skn archives and reads archives back with the skin
// engine's own decoder and container reader.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "bench.h"
#include "benchinputs.h"
#include "container.h"
#include "testskins.h"

namespace {

using namespace skinpack;

// This text is both the help and the message of every Failure thrown for bad arguments. Since it
// already ends in a newline, main adds none.
constexpr const char* kUsage =
    "usage: skin-pack pack OUT.skn FOLDER [--version N]   pack an ini and its bitmaps\n"
    "       skin-pack list FILE.skn                      one member a line: name, tab, size\n"
    "       skin-pack extract FILE.skn NAME OUT          the member an exact lookup finds\n"
    "       skin-pack lzh IN OUT                         encode raw: 4-byte size, then LZHUF\n"
    "       skin-pack unlzh IN OUT                       decode a raw stream\n"
    "       skin-pack testskins FOLDER                   the skins the unit tests load\n"
    "       skin-pack bench-inputs FOLDER MEGABYTES      the decoder benchmark's streams\n"
    "       skin-pack bench ROUNDS STREAM.lzh...         the decoder's speed beside the old one\n";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Unpacks a stream, refusing what the skin engine would not decode.
Bytes Unpack(const std::string& path) {
    // UnpackStream reports a refusal as a string rather than throwing, and it is turned into a
    // Failure here.
    Bytes unpacked;
    const skin::TUnpackReport report = skin::TSkinReader::UnpackStream(ReadFile(path), unpacked);
    if (!report.Refusal.empty()) throw Failure(path + ": refused: " + report.Refusal);
    return unpacked;
}

skin::TSkinReader OpenSkin(const std::string& path) {
    const Bytes container = Unpack(path);
    skin::TSkinReader reader;
    // The refusal below says what the engine's message box would.
    reader.OnMessage = [](const std::string&) {};
    // Messages meant for the engine's box are swallowed, so only LastError reaches the user.
    if (!reader.ReadContainer(container)) throw Failure(path + ": refused: " + reader.LastError());
    return reader;
}

int Pack(const std::vector<std::string>& args) {
    // The default is the engine's own version. stoi throws on text that is not a number, and main
    // reports that like any other error.
    int32_t version = skin::kSkinVersion;
    // Only exactly five arguments with --version fourth take the override. For example, "pack
    // out.skn dir --version 3". Any other count but three is a usage error.
    if (args.size() == 5 && args[3] == "--version")
        version = std::stoi(args[4]);
    else if (args.size() != 3)
        throw Failure(kUsage);
    WriteFile(args[1], PackSkin(ReadSkinFolder(args[2]), version));
    return 0;
}

int List(const std::vector<std::string>& args) {
    if (args.size() != 2) throw Failure(kUsage);
    const skin::TSkinReader reader = OpenSkin(args[1]);
    for (int i = 0; i < reader.Count(); ++i)
        std::printf("%s\t%d\n", reader.Names()[size_t(i)].c_str(), reader.MemberSize(i));
    return 0;
}

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 4) throw Failure(kUsage);
    const skin::TSkinReader reader = OpenSkin(args[1]);
    // The presence check compares each listed name with an ASCII-lowercased copy of the argument,
    // so "Skin.INI" matches "skin.ini". ExtractMember still receives the argument as typed.
    std::string lower = args[2];
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    bool found = false;
    for (const std::string& name : reader.Names()) found = found || name == lower;
    if (!found) throw Failure(args[1] + ": no member named " + args[2]);
    Bytes member;
    reader.ExtractMember(args[2], member);
    WriteFile(args[3], member);
    return 0;
}

int Lzh(const std::vector<std::string>& args) {
    if (args.size() != 3) throw Failure(kUsage);
    WriteFile(args[2], TLZHEncoder::Encode(ReadFile(args[1])));
    return 0;
}

int Unlzh(const std::vector<std::string>& args) {
    if (args.size() != 3) throw Failure(kUsage);
    WriteFile(args[2], Unpack(args[1]));
    return 0;
}

int TestSkins(const std::vector<std::string>& args) {
    if (args.size() != 2) throw Failure(kUsage);
    WriteTestSkins(args[1]);
    return 0;
}

int BenchInputs(const std::vector<std::string>& args) {
    if (args.size() != 3) throw Failure(kUsage);
    WriteBenchInputs(args[1], std::stoi(args[2]));
    return 0;
}

int Bench(const std::vector<std::string>& args) {
    if (args.size() < 3) throw Failure(kUsage);
    // The first argument is the number of rounds, and the rest are stream paths. BenchDecoder's
    // result becomes the exit status.
    return BenchDecoder({args.begin() + 2, args.end()}, std::stoi(args[1]));
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name is left out, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) throw Failure(kUsage);
        const std::string& command = args[0];
        if (command == "pack") return Pack(args);
        if (command == "list") return List(args);
        if (command == "extract") return Extract(args);
        if (command == "lzh") return Lzh(args);
        if (command == "unlzh") return Unlzh(args);
        if (command == "testskins") return TestSkins(args);
        if (command == "bench-inputs") return BenchInputs(args);
        if (command == "bench") return Bench(args);
        throw Failure(kUsage);
    } catch (const std::exception& e) {
        // Every error, usage included, goes to stderr with exit status 1.
        std::cerr << "skin-pack: " << e.what()
                  << (std::string(e.what()).back() == '\n' ? "" : "\n");
        return 1;
    }
}

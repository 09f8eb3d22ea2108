/*
 * Replays the stored fuzz inputs as ordinary GoogleTest cases, one per file, so they are checked
 * without a fuzzing engine. The folders of each registered target are scanned for files, each file
 * becomes a test parameter, and the test hands its bytes to that target's check. A separate test
 * requires each target to have a non-empty corpus folder and a dictionary file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/checks/FuzzCheck.h"

namespace {

// One kept input: a seed of the corpus, or an input a fuzz run once broke (kept under
// regressions/<target>/ with the fault mended).
struct KeptInput {
    // Points at an element reached through Targets(), so those elements must outlive the parameter
    // list built from them.
    const fuzz_checks::Target* target;
    std::filesystem::path file;
};

void PrintTo(const KeptInput& input, std::ostream* out) {
    *out << input.target->name << ": " << input.file.string();
}

std::vector<KeptInput> AllKeptInputs() {
    std::vector<KeptInput> inputs;
    const std::filesystem::path root = WAR_FUZZ_DIR;
    for (const fuzz_checks::Target& target : fuzz_checks::Targets()) {
        for (const char* folder : {"corpus", "regressions"}) {
            const std::filesystem::path directory = root / folder / target.name;
            // A target with no kept regressions simply has no such folder; that is not an error
            // here.
            if (!std::filesystem::is_directory(directory)) {
                continue;
            }
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(directory)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            // Directory iteration has no specified order, so sorting keeps the order of the tests
            // the same between runs and machines.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                inputs.push_back({&target, file});
            }
        }
    }
    return inputs;
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names. For
// example, corpus/room_messages/a-1.bin under a target named room_messages becomes
// room_messages_corpus_a_1_bin, so two files in one folder must differ in more than punctuation.
std::string NameOf(const testing::TestParamInfo<KeptInput>& info) {
    std::string name = std::string(info.param.target->name) + "_" +
                       info.param.file.parent_path().parent_path().filename().string() + "_" +
                       info.param.file.filename().string();
    // Without the cast, a negative char passed to isalnum would be undefined behaviour.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class FuzzInputsTest : public testing::TestWithParam<KeptInput> {};

TEST_P(FuzzInputsTest, HoldsEveryPropertyOfItsTarget) {
    std::ifstream file(GetParam().file, std::ios::binary);
    ASSERT_TRUE(file) << GetParam().file;
    const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        GetParam().target->check(input);
    } catch (const fuzz_checks::Violation& violation) {
        // Caught ahead of the general handler so that a broken property is reported apart from an
        // exception the check did not expect.
        FAIL() << GetParam().file << ": " << violation.what();
    } catch (const std::exception& error) {
        FAIL() << GetParam().file << ": an exception escaped the parser: " << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzInputsTest, testing::ValuesIn(AllKeptInputs()), NameOf);

// Every target has seeds to start from.
TEST(FuzzCorpusTest, EveryTargetHasASeedCorpusAndADictionary) {
    const std::filesystem::path root = WAR_FUZZ_DIR;
    for (const fuzz_checks::Target& target : fuzz_checks::Targets()) {
        const auto corpus = root / "corpus" / target.name;
        ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
        EXPECT_FALSE(std::filesystem::is_empty(corpus)) << corpus;
        EXPECT_TRUE(std::filesystem::is_regular_file(root / (std::string(target.dictionary) + ".dict")))
            << target.dictionary;
    }
}

}  // namespace

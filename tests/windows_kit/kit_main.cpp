// The main of every test program. Besides GoogleTest's own output, with
// --kit-count=FILE it keeps FILE holding two numbers, "passed failed", for
// the Windows test kit's run-tests.cmd to add up: from the start every case
// to run counts as failed until it passes, so that a program that crashes
// half-way still counts what it did not finish. Skipped cases (a test that
// needs a desktop where there is none) are neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class KitCount : public ::testing::EmptyTestEventListener {
public:
    explicit KitCount(const std::string& path) : path_(path) {}

    void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
        toRun_ = unit.test_to_run_count();
        Write();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestResult* result = test.result();
        if (result->Skipped())
            ++skipped_;
        else if (result->Passed())
            ++passed_;
        Write();
    }
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        // Failures outside any one case (a global set-up) fail the program.
        if (unit.ad_hoc_test_result().Failed() && passed_ + skipped_ == toRun_)
            --passed_;
        Write();
    }

private:
    void Write() {
        std::FILE* file = std::fopen(path_.c_str(), "w");
        if (!file)
            return;
        std::fprintf(file, "%d %d %d\n", passed_, toRun_ - passed_ - skipped_, skipped_);
        std::fclose(file);
    }

    std::string path_;
    int toRun_ = 0, passed_ = 0, skipped_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char option[] = "--kit-count=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0)
            ::testing::UnitTest::GetInstance()->listeners().Append(new KitCount(argv[i] + sizeof option - 1));
    return RUN_ALL_TESTS();
}

#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <cstdio>
#include <cstdlib>

#include "ui/forms.h"

// The tests build real forms and controls: the application object exists for all of them.
// The main window they build opens its sockets and broadcasts to the whole network, so they
// run only inside the sandbox of scripts/sandbox.sh, whose network reaches nothing else.
int main(int argc, char** argv) {
    if (!std::getenv("SANDBOX_TEACHER_NS")) {
        std::fprintf(stderr, "unit_tests: run inside the sandbox: scripts/sandbox.sh wine %s\n", argv[0]);
        return 2;
    }
    ui::InitApplication();
    doctest::Context context(argc, argv);
    int rc = context.run();
    ui::DoneApplication();
    return rc;
}

#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include "ui/forms.h"

// The tests build real forms and controls: the application object exists for all of them.
int main(int argc, char** argv) {
    ui::InitApplication();
    doctest::Context context(argc, argv);
    int rc = context.run();
    ui::DoneApplication();
    return rc;
}

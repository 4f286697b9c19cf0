// Framlet: shows a video clip's frame width, height, length in frames and frame rate.
#include "Application.h"
#include "CommandLine.h"
#include "Unit1.h"

#include <algorithm>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The application object takes Qt's own options (-platform, -style, ...) out of argc and argv.
    shell::Application application(argc, argv);
    application.setTitle(QStringLiteral("Framlet"));

    TForm1 form;
    Form1 = &form;
    form.show();
    // argv[0] is the program's name; a program started by execve may be given none at all.
    runCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    return application.exec();
}

// The console program: the one application object, then the framework's start-up and loop.
#include "DesklorApp.h"

CDesklorApp theApp;

int main(int argc, char** argv)
{
    return AfxWinMain(argc, argv);
}

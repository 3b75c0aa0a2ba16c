/*
 * Hands the arguments to RunPollaris and returns its result as the exit status.
 */
#include "ProgramStart.h"

int main(int argc, char** argv)
{
    return RunPollaris(argc, argv);
}

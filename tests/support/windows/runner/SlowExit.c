/* Preloaded into Wine processes: the Unix side of the exit of the process whose program path
   contains SLOW_EXIT_PROGRAM lasts SLOW_EXIT_MS milliseconds longer. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__ ((destructor)) static void slowExit (void)
{
    const char* program = getenv ("SLOW_EXIT_PROGRAM");
    const char* milliseconds = getenv ("SLOW_EXIT_MS");
    char firstArgument[4096] = { 0 };
    FILE* commandLine = fopen ("/proc/self/cmdline", "r");

    if (program == NULL || milliseconds == NULL || commandLine == NULL)
        return;

    /* The file holds the arguments one after another, each ended by a zero byte. */
    if (fread (firstArgument, 1, sizeof firstArgument - 1, commandLine) > 0 && strstr (firstArgument, program) != NULL)
        usleep ((useconds_t) atoi (milliseconds) * 1000);

    fclose (commandLine);
}

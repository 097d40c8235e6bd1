/*
 * Generates the platform's entry point, which creates and runs the application object.
 */
#include "app/shell/CenterApplication.h"

START_JUCE_APPLICATION (CenterApplication)

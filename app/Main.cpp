/*
 * Names CenterApplication to JUCE, whose macro generates the program's entry point from it.
 */
#include "app/CenterApplication.h"

START_JUCE_APPLICATION (CenterApplication)

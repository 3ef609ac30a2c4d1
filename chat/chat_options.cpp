/*
 * Defines the single set of chat options, starting at its defaults.
 */
#include "chat/chat_options.h"

TChatOptions ChatOptions;

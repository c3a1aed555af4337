// Matching one argument against one of the launcher's options.
#pragma once

// 1 when argument equals option or abbreviates it, case-insensitively, with
// at least minLength leading characters (the hyphen counted); 0 otherwise.
// The option word inside argument ends at endChar. An argument that begins
// with endChar gets the unknown-option warning; an abbreviation shorter than
// minLength gets the ambiguity warning (the full line the first time in the
// run, the continuation line afterwards).
int matchOption(const char* argument, const char* option, char endChar, int minLength);

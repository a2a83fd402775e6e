// The TOML reader, built here with the game's own optimisation (the level
// data is read at every start, and its speed shows).
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>

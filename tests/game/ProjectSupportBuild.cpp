// This program loads the default project as the project tests do: their
// fixture's source is built here too.
#include "project/ProjectTestSupport.cpp"

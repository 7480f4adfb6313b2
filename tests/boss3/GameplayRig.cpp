// The boss tests run in the gameplay tests' world: its rig is compiled into
// this program from the gameplay folder.
#include "../gameplay/GameplayRig.cpp"

// The gameplay tests' rig, built into this program as well.
#include "gameplay/GameplayRig.cpp"

#pragma once
// How many neighbouring items the category tree's placing keeps together as one run it can step
// over (a run is split in two past twice this many); tests set it to compare the runs with the walk
// of single items.
extern int treeChainRunItems;

#pragma once

// Every block of memory as large as a long cell's text is taken from the
// system on its own and given back to it when freed, so that emptied cells
// give their memory back. The C library would otherwise raise that size on
// the fly once a larger block is freed (a paste's or a save's megabyte
// buffer), and from then on keep every freed text below it for reuse.
void ReturnLargeBlocksToTheSystem();

// Gives the system back the memory of every freed block, the smaller ones
// too, which the C library would otherwise keep for reuse: after the grid
// has been emptied, the memory of cells of any length goes back.
void GiveFreedMemoryBack();

// A layer with no sources of its own yet still needs one translation unit.

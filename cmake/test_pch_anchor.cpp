// Anchors the precompiled header shared by all test code; compiles to nothing.

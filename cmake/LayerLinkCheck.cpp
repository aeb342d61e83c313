// The entry of a layer's link check: the program is built, never run. Its link takes one
// layer's library whole with only the libraries below it, so that any symbol the layer
// needs from a layer above it fails the build.
int main() { return 0; }

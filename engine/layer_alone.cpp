// Linked with one engine layer forced in whole (see CMakeLists.txt): the link
// succeeds only when that layer needs nothing from the layers above it.
int main() { return 0; }

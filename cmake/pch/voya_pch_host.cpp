// The source of the targets that only compile a precompiled header for others to reuse.
int main() { return 0; }

// Entry of the program `tilebox`.
int main() { return 0; }

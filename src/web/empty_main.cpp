// The engine has no main of its own: JavaScript calls its functions.
int main() { return 0; }

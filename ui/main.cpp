// @brief The window program. (Placeholder until the window lands.)
int main() { return 0; }

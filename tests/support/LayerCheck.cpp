// Linked with every object of one layer of the core and only the layers
// below it: it builds only while no file of that layer calls upward or
// sideways.
int main() { return 0; }

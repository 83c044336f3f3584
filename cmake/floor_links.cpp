// A program that does nothing: linked with the whole library of one solver
// floor and the floors below it alone (kx_solver_floor in
// ProjectOptions.cmake), it fails to link when the floor calls a higher one.
int main() { return 0; }

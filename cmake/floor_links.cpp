// A program that does nothing: linked with the whole library of one floor
// (a solver floor or a folder of the orchestrator's middle) and the floors
// below it alone (kx_solver_floor and kx_gui_floor in ProjectOptions.cmake),
// it fails to link when the floor calls a higher one.
int main() { return 0; }

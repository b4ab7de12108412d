// Empty program: main falls off its end, returning zero.
int main(){}

/*
 * Returns zero: e holds the value 1, so *e-1 is 0.
 */
#include <expected>
int main(){std::expected<int,int> e=1; return *e-1;}

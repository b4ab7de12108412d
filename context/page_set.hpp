#pragma once
// The page-set record: the embedded copy of the product's web site that main moves to the
// context thread. It carries no pages yet.
namespace mirvex {

struct PageSet {};

} // namespace mirvex

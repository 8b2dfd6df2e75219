#include "app/Entry.h"

int main(int argc, char** argv) {
    return velmora::runEntry(argc, argv);
}

/*
 * Hands the arguments after the program name to runMakeWeather and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "pre/make_weather.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return pre::runMakeWeather(arguments, std::cout, std::cerr);
}

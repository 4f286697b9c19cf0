// write_script_seeds DIR: writes scripts that use every part of the language into DIR, one file each, as the
// script fuzzer's first inputs.
#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char* const kSeeds[] = {
    "x = 1 + 2 * 3 - (4 / 2) % 3\ny = x > 3 && !(x == 4) || false\nz = y ? \"yes\" : \"no\"\n",
    "a = $FF + $FFL + 0x10 + 3000000000 + 1.5 + .5 + 2.\nb = -2147483648\nc = 9223372036854775807\n",
    "s = \"abc\" + \"\"\"say \"hi\" \"\"\" + e\"tab\\tnew\\n\"\ns == \"ABC\" || s < \"b\"\n",
    "# comment\n/* block */ x = 1 [* nested [* inner *] *]\ny = x + \\\n  2\nz = y +\n\\ 3\n__END__\nignored (",
    "\xEF\xBB\xBFVersion()\n",
    "BlankClip(length=100, width=320, height=240, fps=25)\nTrim(10, 59)\nlast + last ++ last\n",
    "BlankClip().AddBorders(2, 2, 2, 2).Crop(0, 0, -2, -2).AssumeFPS(30000, 1001).Width\n",
    "function add(int a, int \"b\") {\n  b = Default(b, 10)\n  return a + b\n}\nadd(1) + add(1, b=2)\n",
    "function fact(int n) { return n <= 1 ? 1 : n * fact(n - 1) }\nfact(10)\n",
    "function r(int n) { return r(n + 1) }\nr(0)\n",
    "global g = 3\nfunction f() { return g }\nf()\n",
    "a = function(int x, int y) { return x + y }\na(2, 3)\n",
    "function mk() {\n  x = 2\n  return function[x](y) { x * y }\n}\nmk()(21)\n",
    "f = Func(BlankClip)\nf().Trim(0, 9)\ng = Func(\"Trim\")\n",
    "x = 5\nif (x > 3) {\n  y = 1\n} else if (x > 1) {\n  y = 2\n}\nelse {\n  y = 3\n}\n",
    "s = 0\nfor (i = 1, 10, 2) {\n  if (i == 7) { break }\n  if (i == 3) { continue }\n  s = s + i\n}\n",
    "i = 0\nwhile (i < 100) { i = i + 1 }\n",
    "while (true) { }\n",
    "try {\n  Assert(false, \"boom\")\n} catch (err) {\n  msg = err\n}\n",
    "a = [1, \"two\", [3, 4], [\"key\", 5]]\na[2, 1] + ArraySize(a) + a[\"KEY\"]\n",
    "a = []\nfor (i = 1, 300) { a = [a, a] }\n",
    "x = 2\nEval(\"x * 3\")\nEval(\"y = 7\", \"named\")\ny\n",
    "Import(\"lib.avsi\")\n",
    "Select(1, \"a\", \"b\")\nApply(\"Trim\", BlankClip(), 0, 9)\nVarExist(\"x\")\nFunctionExists(\"Trim\")\n",
    "AviSource(\"clip.avi\").Trim(0, -1)\n",
    "s = \"x\"\nwhile (true) { s = s + s }\n",
    "((((((((((1))))))))))\n!!!!!!!!true\n",
    "x = (1 +\n",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    int number = 0;
    for (const char* seed : kSeeds) {
        const std::string path = std::string(argv[1]) + "/script" + std::to_string(++number) + ".avs";
        std::ofstream out(path, std::ios::binary);
        out << seed;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}

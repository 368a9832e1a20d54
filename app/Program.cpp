#include "Program.h"

#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

void Program::create(const ConnectionSettings& settings) {
    Form1 = new TForm1;
    try {
        DataModule2 = new TDataModule2(settings);
    } catch (...) {
        delete Form1;
        Form1 = nullptr;
        throw;
    }
    Form1->bindDataModule();
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form7 = new TForm7;
}

template <typename T> static void destroyOne(T*& object) {
    delete object;
    object = nullptr;
}

void Program::destroy() {
    destroyOne(Form7);
    destroyOne(Form6);
    destroyOne(Form5);
    destroyOne(Form4);
    destroyOne(Form3);
    destroyOne(DataModule2);
    destroyOne(Form1);
}

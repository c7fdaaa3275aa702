#pragma once
// A print template's text taken apart: its sections, the substitute of "|"
// and the split of one line into its name and fields, the page size of a
// format, and the geometry that the [SISTEMA] keys set. Pure routines: no
// database, no device.
#include <QString>
#include <QStringList>

// The lines of each section of a template.
struct TPlantillaImpreso {
    QStringList InstrucSis;
    QStringList InstrucCab;
    QStringList InstrucLin;
    QStringList InstrucPieSumaYSigue;
    QStringList InstrucPie;
    QStringList InstrucPiePag;
    // The character that stands for "|" while a line is split.
    QString DelimitadorStdAlt;
    // Any of the five drawing sections holds a line.
    bool TieneInstrucciones() const;
};

// The template text distributed into its sections (lines before the first
// section line belong to none); DelimitadorStdAlt from the whole text.
TPlantillaImpreso PartirPlantilla(const QString& Instrucciones);

// One line split: the name (before the first "="), the value (up to the
// second "=") and its fields. Every "|" of the line becomes the substitute
// first, then every ";" a field separator.
struct TInstruccionImpreso {
    QString Nombre;
    QString Valor;
    QStringList Campos; // the value cut at ";", from field 1
    // Field n (1-based); empty when missing.
    QString Campo(int n) const { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); }
};
TInstruccionImpreso PartirInstruccion(const QString& Linea, const QString& DelimitadorStdAlt);

// The page of a format in millimetres: "A4" 210 x 297, "A4-Apaisado"
// 297 x 210, "A5" 149 x 210, "A5-Apaisado" 210 x 149, a free size
// "ancho x alto" (optionally "-Apaisado", which exchanges them).
void TamanoPaginaFormato(const QString& Formato, int& Ancho, int& Alto);
// Whether a format is landscape (the part after the first "-").
bool FormatoApaisado(const QString& Formato);

// A decimal field of a template (regional separator, also "."); Defecto
// when it does not read.
double NumeroCampoImpreso(const QString& Texto, double Defecto = 0);
// A whole field (text to integer); 0 when it does not read.
int EnteroCampoImpreso(const QString& Texto);

// The geometry and keys a template's [SISTEMA] lines set.
struct TGeometriaImpreso {
    double MargenX = 0, MargenY = 0;
    double CompresionX = 1, CompresionY = 1;
    double MedidasX = 0, MedidasY = 0;
    int NumColumnasX = 1, NumColumnasY = 1;
    int AlturaLinea = 0;
    int InicioLineas = 0;
    int FinLineas = 0;
    int FinLineasContinuo = 9999;
    int NumeroLineasMax = 0;
    int NumeroLineasMaxContinuo = 0;
    int NumeroImpresosPorHoja = 1;
    int PaginaWidth = 210, PaginaHeight = 297;
    QString DriverAlternativo;
    QString Directiva;
    QStringList ListaConexion;
    QStringList ListaGruposAnalisis;
    // Resets what every template sets again (the detail area limits stay).
    void Restablecer();
    // The derived line counts and labels per sheet.
    void Derivar();
    bool Continuo() const { return NumeroLineasMaxContinuo >= 1 && NumeroLineasMaxContinuo <= 9998; }
};

// A template line rebuilt from its first 16 fields, each followed by ";"
// (the lines that move the footers and extend the frames).
QString ReconstruirLinea(const QString& Nombre, QStringList Campos);
// A line of a section with its Y fields moved: the shapes and codes (Rect,
// Line, Graf, CBar, DMtx, QRCd) their second and fourth field, the texts
// (Text, Vari, Camp, Conc, Expr, Suma) their second, each to
// Trunc(value + 1) + Desplazamiento; other lines as they are. Mayor gets the
// largest new value.
QString DesplazarLineaY(const QString& Linea, int Desplazamiento, const QString& DelimitadorStdAlt,
                        int* Mayor = nullptr);

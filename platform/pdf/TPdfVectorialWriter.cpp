#include "platform/pdf/TPdfVectorialWriter.h"

#include "platform/format/Windows1252.h"

#include <QPainter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace fw::pdf {

namespace {

constexpr int kPdfPaginas = 2; // object number of the page tree
constexpr int kPdfPrimeraFuente = 3; // F1 to F8 are objects 3 to 10
constexpr int kPdfPrimerLibre = 11;

const char* const kPdfFuentes[8] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",   "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
};

double PdfPuntos(double Milimetros)
{
    return Milimetros * 72.0 / 25.4;
}

// Writes the number at O (room for 400 characters) and returns its end.
char* PdfCifras(char* O, double Valor)
{
    if (!std::isfinite(Valor))
        Valor = 0;
    // Most values are page positions: thousandths as a whole number, written
    // by hand. A value whose thousandths lie near a half is left to the exact
    // conversion, so both ways give the same digits.
    const double milesimas = Valor * 1000.0;
    if (std::fabs(milesimas) < 1e15) {
        const double entero = std::floor(milesimas);
        const double resto = milesimas - entero;
        if (std::fabs(resto - 0.5) > 1e-6) {
            const long long n = static_cast<long long>(entero) + (resto > 0.5 ? 1 : 0);
            char cifras[24];
            char* fin = cifras + sizeof cifras;
            char* c = fin;
            unsigned long long u =
                n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
            for (int i = 0; i < 3; ++i, u /= 10)
                *--c = char('0' + u % 10);
            *--c = '.';
            do {
                *--c = char('0' + u % 10);
                u /= 10;
            } while (u);
            if (n < 0)
                *--c = '-';
            return std::copy(c, fin, O);
        }
    }
    const auto r = std::to_chars(O, O + 400, Valor, std::chars_format::fixed, 3);
    const std::string_view texto(O, size_t(r.ptr - O));
    if (texto == "-0.000")
        return std::copy_n("0.000", 5, O);
    return r.ptr;
}

// Three decimals and a point whatever the locale, appended to the line being
// built. A value that is no number (a division by zero upstream) is written
// as 0 so the file stays readable.
void PdfAnadirNumero(QByteArray& Linea, double Valor)
{
    char cifras[400];
    Linea.append(cifras, PdfCifras(cifras, Valor) - cifras);
}

QByteArray PdfNumero(double Valor)
{
    QByteArray texto;
    PdfAnadirNumero(texto, Valor);
    return texto;
}

void PdfAnadirColor(QByteArray& Linea, const QColor& Color)
{
    const QColor rgb = Color.isValid() ? Color.toRgb() : QColor(Qt::black);
    PdfAnadirNumero(Linea, rgb.red() / 255.0);
    Linea += ' ';
    PdfAnadirNumero(Linea, rgb.green() / 255.0);
    Linea += ' ';
    PdfAnadirNumero(Linea, rgb.blue() / 255.0);
}

QByteArray PdfColor(const QColor& Color)
{
    QByteArray texto;
    PdfAnadirColor(texto, Color);
    return texto;
}

// Pen widths come in pixels of the page bitmap drawn at Dpi dots per inch.
QByteArray PdfAncho(int Pixeles, int Dpi)
{
    if (Dpi <= 0)
        Dpi = 150;
    if (Pixeles <= 0)
        Pixeles = 1;
    return PdfNumero(double(qint64(Pixeles) * 72) / Dpi);
}

QByteArray PdfTrazo(Qt::PenStyle Estilo)
{
    return Estilo == Qt::DotLine ? QByteArrayLiteral("[1 2] 0 d") : QByteArrayLiteral("[] 0 d");
}

// F1 to F4 for the Helvetica family, F5 to F8 for Courier; the style picks
// plain, bold, oblique or both.
int PdfIndiceFuente(const QString& Nombre, TFontStyles Estilo)
{
    int indice = Nombre.contains(QLatin1String("COURIER"), Qt::CaseInsensitive) ? 4 : 0;
    if (Estilo.testFlag(TFontStyle::Bold))
        indice += 1;
    if (Estilo.testFlag(TFontStyle::Italic))
        indice += 2;
    return indice;
}

QByteArray PdfRecursos(const TPdfVectorialPage& Pagina)
{
    // The fonts are the same objects on every page: their part, and the
    // whole dictionary of a page without pictures, are made once.
    static const QByteArray fuentes = []() -> QByteArray {
        QByteArray f = "<< /Font <<";
        for (int i = 0; i < 8; ++i)
            f += " /F" + QByteArray::number(i + 1) + ' ' + QByteArray::number(kPdfPrimeraFuente + i) + " 0 R";
        return f + " >>";
    }();
    static const QByteArray soloFuentes = fuentes + " >>";
    if (Pagina.Images.empty())
        return soloFuentes;
    QByteArray res = fuentes + " /XObject << ";
    for (const TPdfVectorialImage& imagen : Pagina.Images)
        res += '/' + imagen.Name.toLatin1() + ' ' + QByteArray::number(imagen.ObjectID) + " 0 R ";
    res += " >> >>";
    return res;
}

} // namespace

// Writes to the device and keeps the position, which the cross-reference
// table needs; a failed write is reported with the device's reason. The bytes
// reach the device in pieces of about 256 KiB: a write call a page (two, with
// the page's object) cost the system twice what the copy into this buffer
// costs. Vaciar hands on what is held; the last piece goes at Final.
class TPdfSalida {
public:
    static constexpr qsizetype kTramo = 256 * 1024;
    explicit TPdfSalida(QIODevice& Dispositivo) : dispositivo_(Dispositivo) { pendiente_.reserve(kTramo + kTramo / 8); }
    qint64 Posicion() const { return posicion_; }
    TPdfSalida& operator<<(QByteArrayView Bytes)
    {
        if (Bytes.isEmpty())
            return *this;
        if (Bytes.size() >= kTramo) {
            // A large piece (a picture's pixels) goes as it is.
            Vaciar();
            Escribir(Bytes);
        } else {
            pendiente_.append(Bytes);
            if (pendiente_.size() >= kTramo)
                Vaciar();
        }
        posicion_ += Bytes.size();
        return *this;
    }
    TPdfSalida& operator<<(const QByteArray& Bytes) { return *this << QByteArrayView(Bytes); }
    TPdfSalida& operator<<(const char* Texto) { return *this << QByteArrayView(Texto); }
    TPdfSalida& operator<<(char Caracter) { return *this << QByteArrayView(&Caracter, 1); }
    TPdfSalida& operator<<(qint64 Numero)
    {
        char cifras[24];
        const auto r = std::to_chars(cifras, cifras + sizeof cifras, Numero);
        return *this << QByteArrayView(cifras, r.ptr - cifras);
    }
    void Vaciar()
    {
        if (pendiente_.isEmpty())
            return;
        // Its room is kept; after a failure nothing is sent again.
        const auto vaciado = qScopeGuard([this] { pendiente_.resize(0); });
        Escribir(pendiente_);
    }

private:
    void Escribir(QByteArrayView Bytes)
    {
        if (dispositivo_.write(Bytes.data(), Bytes.size()) != Bytes.size())
            throw EArchivoPDF(dispositivo_.errorString());
    }

    QIODevice& dispositivo_;
    QByteArray pendiente_;
    qint64 posicion_ = 0;
};

// The parts of a file, written in the order the caller chooses; the
// positions of the objects are kept for the cross-reference table.
class TPdfFlujo {
public:
    explicit TPdfFlujo(QIODevice& Dispositivo) : salida_(Dispositivo) { }

    void Cabecera()
    {
        salida_ << "%PDF-1.4\n%VAZEROVE vector PDF\n";
        Abrir(1);
        salida_ << "<< /Type /Catalog /Pages " << qint64(kPdfPaginas) << " 0 R >>";
        Cerrar();
    }

    void ArbolPaginas(const std::vector<int>& Paginas)
    {
        Abrir(kPdfPaginas);
        salida_ << "<< /Type /Pages /Kids [";
        for (const int pagina : Paginas)
            salida_ << qint64(pagina) << " 0 R ";
        salida_ << "] /Count " << qint64(Paginas.size()) << " >>";
        Cerrar();
    }

    void Fuentes()
    {
        for (int i = 0; i < 8; ++i) {
            Abrir(kPdfPrimeraFuente + i);
            salida_ << "<< /Type /Font /Subtype /Type1 /BaseFont /" << kPdfFuentes[i]
                    << " /Encoding /WinAnsiEncoding >>";
            Cerrar();
        }
    }

    // Gives the page's objects their numbers from Siguiente on.
    static void Numerar(TPdfVectorialPage& Pagina, int& Siguiente)
    {
        for (TPdfVectorialImage& imagen : Pagina.Images)
            imagen.ObjectID = Siguiente++;
        Pagina.ContentObjectID = Siguiente++;
        Pagina.PageObjectID = Siguiente++;
    }

    void Pagina(const TPdfVectorialPage& Pagina)
    {
        for (const TPdfVectorialImage& imagen : Pagina.Images) {
            Abrir(imagen.ObjectID);
            salida_ << "<< /Type /XObject /Subtype /Image /Width " << qint64(imagen.Width) << " /Height "
                    << qint64(imagen.Height) << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
                    << qint64(imagen.Data.size()) << " >>\nstream\n"
                    << imagen.Data << "\nendstream";
            Cerrar();
        }

        Abrir(Pagina.ContentObjectID);
        salida_ << "<< /Length " << qint64(Pagina.Contenido.size()) << " >>\nstream\n";
        salida_ << Pagina.Contenido << "endstream";
        Cerrar();

        Abrir(Pagina.PageObjectID);
        salida_ << "<< /Type /Page /Parent " << qint64(kPdfPaginas) << " 0 R /MediaBox [0 0 "
                << PdfNumero(Pagina.WidthPt) << ' ' << PdfNumero(Pagina.HeightPt) << "] /Resources "
                << PdfRecursos(Pagina) << " /Contents " << qint64(Pagina.ContentObjectID) << " 0 R >>";
        Cerrar();
    }

    // The cross-reference table of objects 1 to Tamano - 1 and the trailer.
    void Final(int Tamano)
    {
        posiciones_.resize(size_t(Tamano), 0);
        const qint64 xref = salida_.Posicion();
        salida_ << "xref\n0 " << qint64(Tamano) << "\n0000000000 65535 f \n";
        for (int i = 1; i < Tamano; ++i)
            salida_ << QByteArray::number(posiciones_[size_t(i)]).rightJustified(10, '0') << " 00000 n \n";
        salida_ << "trailer << /Size " << qint64(Tamano) << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF";
        salida_.Vaciar();
    }

    // Hands on to the device what is held (the head of a stream, told at
    // once when the device refuses it).
    void Vaciar() { salida_.Vaciar(); }

    // While streaming: the next free object number and the pages written.
    int Siguiente = kPdfPrimerLibre;
    std::vector<int> Paginas;

private:
    void Abrir(int Numero)
    {
        if (posiciones_.size() <= size_t(Numero))
            posiciones_.resize(size_t(Numero) + 1, 0);
        posiciones_[size_t(Numero)] = salida_.Posicion();
        salida_ << qint64(Numero) << " 0 obj\n";
    }
    void Cerrar() { salida_ << "\nendobj\n"; }

    TPdfSalida salida_;
    std::vector<qint64> posiciones_;
};

EArchivoPDF::EArchivoPDF(const QString& Mensaje) : std::runtime_error(Mensaje.toStdString()) { }

QByteArrayList TPdfVectorialPage::Content() const
{
    QByteArrayList lineas = Contenido.split('\n');
    lineas.removeLast(); // after the last statement's end
    for (QByteArray& linea : lineas)
        linea.chop(1); // its "\r"
    return lineas;
}

void TPdfVectorialPage::AgregarContenido(const QByteArray& Sentencia)
{
    Contenido.append(Sentencia);
    Contenido.append("\r\n", 2);
}

TPdfVectorialWriter::TPdfVectorialWriter() : FCurrentFontName(QStringLiteral("Helvetica")), FCurrentFontColor(Qt::black)
{
    PrepararCabeceraTexto();
}

void TPdfVectorialWriter::PrepararCabeceraTexto()
{
    FCabeceraTexto = "BT /F";
    FCabeceraTexto += char('1' + FCurrentFontIndex);
    FCabeceraTexto += ' ';
    PdfAnadirNumero(FCabeceraTexto, FCurrentFontSize);
    FCabeceraTexto += " Tf " + PdfColor(FCurrentFontColor) + " rg ";
}

TPdfVectorialWriter::~TPdfVectorialWriter()
{
    Clear();
}

void TPdfVectorialWriter::Clear()
{
    FFlujo.reset();
    FCurrentPage = nullptr;
    FPages.clear();
    FContenidoLibre = QByteArray();
}

void TPdfVectorialWriter::BeginPage(double PageWidthMM, double PageHeightMM)
{
    EscribirPaginaEnFlujo();
    auto pagina = std::make_unique<TPdfVectorialPage>();
    pagina->WidthPt = PdfPuntos(PageWidthMM);
    pagina->HeightPt = PdfPuntos(PageHeightMM);
    if (FFlujo)
        pagina->Contenido = std::exchange(FContenidoLibre, QByteArray());
    FCurrentPage = pagina.get();
    FPages.push_back(std::move(pagina));
}

void TPdfVectorialWriter::SetFont(const QString& Name, int Size, const QColor& Color, TFontStyles Style)
{
    if (!Name.isEmpty())
        FCurrentFontName = Name;
    if (Size > 0)
        FCurrentFontSize = Size;
    FCurrentFontColor = Color;
    FCurrentFontStyle = Style;
    FCurrentFontIndex = PdfIndiceFuente(FCurrentFontName, FCurrentFontStyle);
    PrepararCabeceraTexto();
}

void TPdfVectorialWriter::DrawText(double XMM, double YMM, QStringView Text)
{
    DrawText(XMM, YMM, 0, Text);
}

void TPdfVectorialWriter::DrawText(double XMM, double YMM, qsizetype BlancosDelante, QStringView Text)
{
    BlancosDelante = std::max<qsizetype>(BlancosDelante, 0);
    if (!FCurrentPage || BlancosDelante + Text.size() == 0)
        return;
    // Encoded on the stack: a document's texts are short and many.
    QVarLengthArray<char, 256> bytes(BlancosDelante + Text.size());
    std::fill_n(bytes.data(), BlancosDelante, ' ');
    const qsizetype n = CodificarWindows1252Sustituyendo(Text, bytes.data() + BlancosDelante);
    DrawTextWindows1252(XMM, YMM, QByteArrayView(bytes.data(), BlancosDelante + n));
}

char* TPdfVectorialWriter::Coordenada(char* O, double Valor)
{
    // Kept by the value's bits: the same value gives the same digits.
    quint64 bits = 0;
    std::memcpy(&bits, &Valor, sizeof bits);
    TCoordenadaEscrita& c = FCoordenadas[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kBitsCoordenadas)];
    if (c.Largo && std::memcmp(&c.Valor, &Valor, sizeof Valor) == 0) {
        // The whole kept array copied, a copy of fixed size without a call
        // (O has room for it: the text statement reserves 400 bytes a
        // coordinate); only its digits count.
        std::memcpy(O, c.Cifras, sizeof c.Cifras);
        return O + c.Largo;
    }
    char* fin = PdfCifras(O, Valor);
    const auto largo = size_t(fin - O);
    if (largo <= sizeof c.Cifras) {
        c.Valor = Valor;
        c.Largo = static_cast<unsigned char>(largo);
        std::copy_n(O, largo, c.Cifras);
    }
    return fin;
}

namespace {

// How a byte goes into a literal string of the page: 0 as it is, 1 after a
// backslash (the string's delimiters and the backslash), 2 as an octal
// escape (control characters and every byte beyond ASCII).
constexpr std::array<unsigned char, 256> kEscapeTextoPdf = [] {
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = b < 32 || b > 126 ? 2 : (b == '(' || b == ')' || b == '\\') ? 1 : 0;
    return t;
}();

} // namespace

void TPdfVectorialWriter::DrawTextWindows1252(double XMM, double YMM, QByteArrayView Text)
{
    if (!FCurrentPage || Text.isEmpty())
        return;
    // The baseline lies 0.82 of the font size below the top of the text.
    const double y = FCurrentPage->HeightPt - PdfPuntos(YMM) - 0.82 * FCurrentFontSize;
    // Written in place at the end of the page's statements: a listing
    // writes tens of thousands.
    QByteArray& contenido = FCurrentPage->Contenido;
    const qsizetype inicio = contenido.size();
    const qsizetype largo = qsizetype(2 * 400 + 40) + FCabeceraTexto.size() + Text.size() * 4;
    if (contenido.capacity() - inicio < largo)
        contenido.reserve(std::max(2 * contenido.capacity(), inicio + largo));
    contenido.resize(inicio + largo);
    char* const linea = contenido.data() + inicio;
    char* o = linea;
    const auto poner = [&o](std::string_view Trozo) { o = std::copy(Trozo.begin(), Trozo.end(), o); };
    o = std::copy(FCabeceraTexto.cbegin(), FCabeceraTexto.cend(), o);
    o = Coordenada(o, PdfPuntos(XMM));
    *o++ = ' ';
    o = Coordenada(o, y);
    poner(" Td (");
    for (const char c : Text) {
        const auto b = static_cast<unsigned char>(c);
        switch (kEscapeTextoPdf[b]) {
        case 0:
            *o++ = c;
            break;
        case 1:
            *o++ = '\\';
            *o++ = c;
            break;
        default:
            *o++ = '\\';
            *o++ = char('0' + (b >> 6));
            *o++ = char('0' + ((b >> 3) & 7));
            *o++ = char('0' + (b & 7));
            break;
        }
    }
    poner(") Tj ET\r\n");
    contenido.resize(inicio + (o - linea));
}

void TPdfVectorialWriter::DrawLine(double X1MM, double Y1MM, double X2MM, double Y2MM, int WidthPx, int DPI,
                                   const QColor& Color, Qt::PenStyle Style)
{
    if (!FCurrentPage || Style == Qt::NoPen)
        return;
    const double h = FCurrentPage->HeightPt;
    // The dash setting stays outside the saved state: it holds until the
    // next line or rectangle sets its own.
    FCurrentPage->AgregarContenido(PdfTrazo(Style));
    FCurrentPage->AgregarContenido("q " + PdfColor(Color) + " RG " + PdfAncho(WidthPx, DPI) + " w "
                                   + PdfNumero(PdfPuntos(X1MM)) + ' ' + PdfNumero(h - PdfPuntos(Y1MM)) + " m "
                                   + PdfNumero(PdfPuntos(X2MM)) + ' ' + PdfNumero(h - PdfPuntos(Y2MM)) + " l S Q");
}

void TPdfVectorialWriter::DrawRect(double X1MM, double Y1MM, double X2MM, double Y2MM, double RXMM, double RYMM,
                                   int WidthPx, int DPI, const QColor& PenColor, Qt::PenStyle PenStyle,
                                   const QColor& BrushColor, Qt::BrushStyle BrushStyle)
{
    if (!FCurrentPage)
        return;
    const bool contorno = PenStyle != Qt::NoPen;
    const bool relleno = BrushStyle == Qt::SolidPattern;
    if (!contorno && !relleno)
        return;
    const char* operador = !contorno ? "f" : !relleno ? "S" : "B";
    const double ancho = PdfPuntos(X2MM - X1MM);
    const double alto = PdfPuntos(Y2MM - Y1MM);
    const double y = FCurrentPage->HeightPt - PdfPuntos(Y1MM) - alto;
    FCurrentPage->AgregarContenido(PdfTrazo(PenStyle));
    FCurrentPage->AgregarContenido("q " + PdfColor(PenColor) + " RG " + PdfColor(BrushColor) + " rg "
                                   + PdfAncho(WidthPx, DPI) + " w " + PdfNumero(PdfPuntos(X1MM)) + ' ' + PdfNumero(y)
                                   + ' ' + PdfNumero(ancho) + ' ' + PdfNumero(alto) + " re " + operador + " Q");
}

void TPdfVectorialWriter::DrawGraphic(double X1MM, double Y1MM, double X2MM, double Y2MM, const QImage& Graphic)
{
    if (!FCurrentPage || Graphic.isNull() || Graphic.width() <= 0 || Graphic.height() <= 0)
        return;
    // Drawn over white so that transparent parts come out white.
    QImage lienzo(Graphic.size(), QImage::Format_RGB32);
    lienzo.fill(Qt::white);
    {
        QPainter pintor(&lienzo);
        pintor.drawImage(0, 0, Graphic);
    }
    const QImage rgb = lienzo.convertToFormat(QImage::Format_RGB888);
    TPdfVectorialImage imagen;
    imagen.Width = rgb.width();
    imagen.Height = rgb.height();
    const qsizetype fila = qsizetype(imagen.Width) * 3;
    imagen.Data.reserve(fila * imagen.Height);
    for (int y = 0; y < imagen.Height; ++y)
        imagen.Data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), fila);
    imagen.Name = QStringLiteral("Im") + QString::number(FCurrentPage->Images.size() + 1);
    const QByteArray nombre = imagen.Name.toLatin1();
    FCurrentPage->Images.push_back(std::move(imagen));

    const double ancho = PdfPuntos(X2MM - X1MM);
    const double alto = PdfPuntos(Y2MM - Y1MM);
    const double y = FCurrentPage->HeightPt - PdfPuntos(Y1MM) - alto;
    FCurrentPage->AgregarContenido("q " + PdfNumero(ancho) + " 0 0 " + PdfNumero(alto) + ' '
                                   + PdfNumero(PdfPuntos(X1MM)) + ' ' + PdfNumero(y) + " cm /" + nombre + " Do Q");
}

void TPdfVectorialWriter::SaveToFile(const QString& FileName)
{
    // Written aside and put in place at the end: a failure leaves no
    // half-written file and keeps a file already there as it was.
    QSaveFile archivo(FileName);
    if (!archivo.open(QIODevice::WriteOnly))
        throw EArchivoPDF(archivo.errorString());
    try {
        SaveToStream(archivo);
    } catch (...) {
        archivo.cancelWriting();
        throw;
    }
    if (!archivo.commit())
        throw EArchivoPDF(archivo.errorString());
}

void TPdfVectorialWriter::SaveToStream(QIODevice& Stream)
{
    // Object numbers are fixed before anything is written.
    int siguiente = kPdfPrimerLibre;
    std::vector<int> paginas;
    for (const auto& pagina : FPages) {
        TPdfFlujo::Numerar(*pagina, siguiente);
        paginas.push_back(pagina->PageObjectID);
    }
    TPdfFlujo flujo(Stream);
    flujo.Cabecera();
    flujo.ArbolPaginas(paginas);
    flujo.Fuentes();
    for (const auto& pagina : FPages)
        flujo.Pagina(*pagina);
    flujo.Final(siguiente);
}

void TPdfVectorialWriter::StartStream(QIODevice& Stream)
{
    Clear();
    FPaginasEnFlujo = 0;
    auto flujo = std::make_unique<TPdfFlujo>(Stream);
    flujo->Cabecera();
    flujo->Fuentes();
    flujo->Vaciar();
    FFlujo = std::move(flujo); // a device that refuses the head leaves no stream
}

void TPdfVectorialWriter::EscribirPaginaEnFlujo()
{
    if (!FFlujo || !FCurrentPage)
        return;
    TPdfFlujo::Numerar(*FCurrentPage, FFlujo->Siguiente);
    FFlujo->Paginas.push_back(FCurrentPage->PageObjectID);
    FFlujo->Pagina(*FCurrentPage);
    ++FPaginasEnFlujo;
    FContenidoLibre = std::move(FCurrentPage->Contenido);
    FContenidoLibre.resize(0); // its room is kept
    FCurrentPage = nullptr;
    FPages.clear();
}

void TPdfVectorialWriter::FinishStream()
{
    if (!FFlujo)
        return;
    // The stream is over even when writing fails: no page, no stream left.
    const auto fin = qScopeGuard([this] { Clear(); });
    EscribirPaginaEnFlujo();
    FFlujo->ArbolPaginas(FFlujo->Paginas);
    FFlujo->Final(FFlujo->Siguiente);
}

} // namespace fw::pdf

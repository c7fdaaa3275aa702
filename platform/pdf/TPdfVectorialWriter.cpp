#include "platform/pdf/TPdfVectorialWriter.h"

#include "platform/format/Windows1252.h"

#include <QPainter>
#include <QSaveFile>
#include <cmath>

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

// Three decimals and a point whatever the locale. A value that is no number
// (a division by zero upstream) is written as 0 so the file stays readable.
QByteArray PdfNumero(double Valor)
{
    if (!std::isfinite(Valor))
        Valor = 0;
    QByteArray texto = QByteArray::number(Valor, 'f', 3);
    if (texto == "-0.000")
        texto = "0.000";
    return texto;
}

QByteArray PdfColor(const QColor& Color)
{
    const QColor rgb = Color.isValid() ? Color.toRgb() : QColor(Qt::black);
    return PdfNumero(rgb.red() / 255.0) + ' ' + PdfNumero(rgb.green() / 255.0) + ' ' + PdfNumero(rgb.blue() / 255.0);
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

// The text in WinAnsiEncoding as a PDF literal string.
QByteArray PdfCadena(const QString& Texto)
{
    const QByteArray bytes = CodificarWindows1252Sustituyendo(Texto);
    QByteArray cadena;
    cadena.reserve(bytes.size() + 2);
    cadena.append('(');
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            cadena.append('\\');
            cadena.append(c);
        } else if (b < 32 || b > 126) {
            const char octal[4] = {'\\', char('0' + (b >> 6)), char('0' + ((b >> 3) & 7)), char('0' + (b & 7))};
            cadena.append(octal, 4);
        } else {
            cadena.append(c);
        }
    }
    cadena.append(')');
    return cadena;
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

// Writes to the device and keeps the position, which the cross-reference
// table needs; a failed write is reported with the device's reason.
class TPdfSalida {
public:
    explicit TPdfSalida(QIODevice& Dispositivo) : dispositivo_(Dispositivo) { }
    qint64 Posicion() const { return posicion_; }
    TPdfSalida& operator<<(const QByteArray& Bytes)
    {
        if (!Bytes.isEmpty() && dispositivo_.write(Bytes) != Bytes.size())
            throw EArchivoPDF(dispositivo_.errorString());
        posicion_ += Bytes.size();
        return *this;
    }
    TPdfSalida& operator<<(const char* Texto) { return *this << QByteArray(Texto); }
    TPdfSalida& operator<<(char Caracter) { return *this << QByteArray(1, Caracter); }
    TPdfSalida& operator<<(qint64 Numero) { return *this << QByteArray::number(Numero); }

private:
    QIODevice& dispositivo_;
    qint64 posicion_ = 0;
};

QByteArray PdfRecursos(const TPdfVectorialPage& Pagina)
{
    QByteArray res = "<< /Font <<";
    for (int i = 0; i < 8; ++i)
        res += " /F" + QByteArray::number(i + 1) + ' ' + QByteArray::number(kPdfPrimeraFuente + i) + " 0 R";
    res += " >>";
    if (!Pagina.Images.empty()) {
        res += " /XObject << ";
        for (const TPdfVectorialImage& imagen : Pagina.Images)
            res += '/' + imagen.Name.toLatin1() + ' ' + QByteArray::number(imagen.ObjectID) + " 0 R ";
        res += " >>";
    }
    res += " >>";
    return res;
}

} // namespace

EArchivoPDF::EArchivoPDF(const QString& Mensaje) : std::runtime_error(Mensaje.toStdString()) { }

TPdfVectorialWriter::TPdfVectorialWriter() : FCurrentFontName(QStringLiteral("Helvetica")), FCurrentFontColor(Qt::black)
{ }

TPdfVectorialWriter::~TPdfVectorialWriter()
{
    Clear();
}

void TPdfVectorialWriter::Clear()
{
    FCurrentPage = nullptr;
    FPages.clear();
}

void TPdfVectorialWriter::BeginPage(double PageWidthMM, double PageHeightMM)
{
    auto pagina = std::make_unique<TPdfVectorialPage>();
    pagina->WidthPt = PdfPuntos(PageWidthMM);
    pagina->HeightPt = PdfPuntos(PageHeightMM);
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
}

void TPdfVectorialWriter::DrawText(double XMM, double YMM, const QString& Text)
{
    if (!FCurrentPage || Text.isEmpty())
        return;
    // The baseline lies 0.82 of the font size below the top of the text.
    const double y = FCurrentPage->HeightPt - PdfPuntos(YMM) - 0.82 * FCurrentFontSize;
    FCurrentPage->Content.append("BT /F" + QByteArray::number(PdfIndiceFuente(FCurrentFontName, FCurrentFontStyle) + 1)
                                 + ' ' + PdfNumero(FCurrentFontSize) + " Tf " + PdfColor(FCurrentFontColor) + " rg "
                                 + PdfNumero(PdfPuntos(XMM)) + ' ' + PdfNumero(y) + " Td " + PdfCadena(Text)
                                 + " Tj ET");
}

void TPdfVectorialWriter::DrawLine(double X1MM, double Y1MM, double X2MM, double Y2MM, int WidthPx, int DPI,
                                   const QColor& Color, Qt::PenStyle Style)
{
    if (!FCurrentPage || Style == Qt::NoPen)
        return;
    const double h = FCurrentPage->HeightPt;
    // The dash setting stays outside the saved state: it holds until the
    // next line or rectangle sets its own.
    FCurrentPage->Content.append(PdfTrazo(Style));
    FCurrentPage->Content.append("q " + PdfColor(Color) + " RG " + PdfAncho(WidthPx, DPI) + " w "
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
    FCurrentPage->Content.append(PdfTrazo(PenStyle));
    FCurrentPage->Content.append("q " + PdfColor(PenColor) + " RG " + PdfColor(BrushColor) + " rg "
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
    FCurrentPage->Content.append("q " + PdfNumero(ancho) + " 0 0 " + PdfNumero(alto) + ' ' + PdfNumero(PdfPuntos(X1MM))
                                 + ' ' + PdfNumero(y) + " cm /" + nombre + " Do Q");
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
    for (const auto& pagina : FPages) {
        for (TPdfVectorialImage& imagen : pagina->Images)
            imagen.ObjectID = siguiente++;
        pagina->ContentObjectID = siguiente++;
        pagina->PageObjectID = siguiente++;
    }
    const int tamano = siguiente;
    std::vector<qint64> posiciones(size_t(tamano), 0);

    TPdfSalida salida(Stream);
    const auto abrir = [&](int Numero) {
        posiciones[size_t(Numero)] = salida.Posicion();
        salida << qint64(Numero) << " 0 obj\n";
    };
    const auto cerrar = [&] { salida << "\nendobj\n"; };

    salida << "%PDF-1.4\n%VAZEROVE vector PDF\n";

    abrir(1);
    salida << "<< /Type /Catalog /Pages " << qint64(kPdfPaginas) << " 0 R >>";
    cerrar();

    abrir(kPdfPaginas);
    salida << "<< /Type /Pages /Kids [";
    for (const auto& pagina : FPages)
        salida << qint64(pagina->PageObjectID) << " 0 R ";
    salida << "] /Count " << qint64(FPages.size()) << " >>";
    cerrar();

    for (int i = 0; i < 8; ++i) {
        abrir(kPdfPrimeraFuente + i);
        salida << "<< /Type /Font /Subtype /Type1 /BaseFont /" << kPdfFuentes[i] << " /Encoding /WinAnsiEncoding >>";
        cerrar();
    }

    for (const auto& pagina : FPages) {
        for (const TPdfVectorialImage& imagen : pagina->Images) {
            abrir(imagen.ObjectID);
            salida << "<< /Type /XObject /Subtype /Image /Width " << qint64(imagen.Width) << " /Height "
                   << qint64(imagen.Height) << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
                   << qint64(imagen.Data.size()) << " >>\nstream\n"
                   << imagen.Data << "\nendstream";
            cerrar();
        }

        qint64 largo = 0;
        for (const QByteArray& linea : pagina->Content)
            largo += linea.size() + 2;
        abrir(pagina->ContentObjectID);
        salida << "<< /Length " << largo << " >>\nstream\n";
        for (const QByteArray& linea : pagina->Content)
            salida << linea << "\r\n";
        salida << "endstream";
        cerrar();

        abrir(pagina->PageObjectID);
        salida << "<< /Type /Page /Parent " << qint64(kPdfPaginas) << " 0 R /MediaBox [0 0 "
               << PdfNumero(pagina->WidthPt) << ' ' << PdfNumero(pagina->HeightPt) << "] /Resources "
               << PdfRecursos(*pagina) << " /Contents " << qint64(pagina->ContentObjectID) << " 0 R >>";
        cerrar();
    }

    const qint64 xref = salida.Posicion();
    salida << "xref\n0 " << qint64(tamano) << "\n0000000000 65535 f \n";
    for (int i = 1; i < tamano; ++i)
        salida << QByteArray::number(posiciones[size_t(i)]).rightJustified(10, '0') << " 00000 n \n";
    salida << "trailer << /Size " << qint64(tamano) << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF";
}

} // namespace fw::pdf

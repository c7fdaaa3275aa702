// The common look of every band report: the general print parameters, the
// company logo and the listing's page header with its restrictions.
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

using namespace fw::report;

namespace geneinicInformes {

// Ground colour of the bands that the combinations other than "Standard" turn white.
const QColor kPlata(192, 192, 192);

// Compares the opaque RGB values, so transparency does not count. White lettering is what marks a
// label as a heading in the colour changes below.
bool EsBlanco(const QColor& C)
{
    return C.rgb() == QColor(Qt::white).rgb();
}

// The label's whole frame.
void Enmarcar(TQRPrintable& I)
{
    I.Frame.DrawTop = I.Frame.DrawBottom = I.Frame.DrawLeft = I.Frame.DrawRight = true;
}

void EscalarFuente(QFont& F, double T)
{
    // The size is cut, not rounded: 9 points at 0.75 give 6.75 and so 6. The floor of 1 is needed
    // because a QFont does not accept a size of zero or less.
    const int tamanio = static_cast<int>(std::trunc(F.pointSizeF() * T));
    F.setPointSize(std::max(1, tamanio));
}

} // namespace geneinicInformes

// Applies margin, logo, colours and compression, in that order, straight onto the report's
// components. The compression multiplies the values it finds, so a second call on the same report
// would compress it again.
void TfGENEINIC::AplicarParametrosQuickReport(QObject* Sender, TQuickRep* QuickReport)
{
    Q_UNUSED(Sender);
    using namespace geneinicInformes;
    if (!QuickReport || !ModuloDatos || !ModuloDatos->ParamGenerales)
        return;
    try {
        TZRBTable* p = ModuloDatos->ParamGenerales;
        ModuloDatos->RefrescarTabla(p, QStringLiteral("Apertura/Cierre"));
        // If the table is not open after the refresh, the report stays as designed.
        if (!p->Active())
            return;
        auto texto = [p](const char* campo) {
            fw::dataset::TField* f = p->FindField(QLatin1String(campo));
            return f ? f->AsString().trimmed() : QString();
        };
        // The default covers a missing field and a null one. A stored 0 comes back as 0, which is
        // why the factors are tested for 0 further down.
        auto numero = [p](const char* campo, long double defecto) {
            fw::dataset::TField* f = p->FindField(QLatin1String(campo));
            return f && !f->IsNull() ? f->AsFloat() : defecto;
        };
        const int margen = static_cast<int>(numero("MargenIzquierdoImpresora", 0));
        // Zero means no margin of its own: the designed one stays.
        if (margen != 0)
            QuickReport->Page.LeftMargin = margen;
        if (auto* logo = dynamic_cast<TQRImage*>(QuickReport->FindComponent(QStringLiteral("TituloLogotipoEmpresa"))))
            logo->Stretch = false;

        QString tramas = texto("TipoCombinacionTramas");
        if (tramas.isEmpty())
            tramas = QStringLiteral("Standard");
        const auto componentes = QuickReport->Components();
        if (tramas == QLatin1String("Standard")) {
            // White letters need a dark ground to be seen on paper, so these labels are made
            // opaque and black. Nothing else changes in this combination.
            for (TQRComponent* c : componentes)
                if (auto* l = dynamic_cast<TQRLabel*>(c); l && EsBlanco(l->FontColor)) {
                    l->Color = Qt::black;
                    l->Transparent = false;
                }
        } else {
            // "Blanco y Negro" frames the headings and turns the other texts and the shapes black;
            // "Basica" only frames the headings; another name gives headings in white on black.
            // All of them whiten the silver bands and refit the ground of the remaining labels.
            const bool blancoNegro = tramas == QLatin1String("Blanco y Negro");
            const bool enmarcar = blancoNegro || tramas == QLatin1String("Basica");
            // The bands must change before the components, because labels and data texts copy the
            // colour of their band below. In the reverse order they would keep silver patches on a
            // white band.
            for (TQRBand* b : QuickReport->Bands())
                if (b->Color.rgb() == kPlata.rgb())
                    b->Color = Qt::white;
            for (TQRComponent* c : componentes) {
                auto* item = dynamic_cast<TQRPrintable*>(c);
                if (!item)
                    continue;
                auto* label = dynamic_cast<TQRLabel*>(item);
                // Decided before the colours are touched: a framed heading becomes black on white,
                // and a later test for white letters would no longer recognise it.
                const bool cabecera = label && EsBlanco(label->FontColor);
                if (cabecera) {
                    if (enmarcar) {
                        label->Color = Qt::white;
                        label->FontColor = Qt::black;
                        label->Transparent = true;
                        Enmarcar(*label);
                    } else {
                        label->Color = Qt::black;
                        label->Transparent = false;
                    }
                } else if (label || dynamic_cast<TQRDBText*>(item)) {
                    item->Color = item->ParentBand() ? item->ParentBand()->Color : QColor(Qt::white);
                }
                if (!blancoNegro)
                    continue;
                // Shapes carry their colour in the pen, the texts in the font. Headings are left
                // out because the framing above has already turned their letters black.
                if (auto* forma = dynamic_cast<TQRShape*>(item))
                    forma->PenColor = Qt::black;
                else if ((label && !cabecera) || dynamic_cast<TQRDBText*>(item) || dynamic_cast<TQRSysData*>(item)
                         || dynamic_cast<TQRExpr*>(item) || dynamic_cast<TQRMemo*>(item))
                    item->FontColor = Qt::black;
            }
        }

        const long double F = numero("FCompresionListados", 1);
        const long double T = numero("FCompresionTLetraListados", 1);
        QString letra = texto("TipoLetraListados");
        if (letra.isEmpty())
            letra = QStringLiteral("Por Defecto");
        const bool porDefecto = letra == QLatin1String("Por Defecto");
        // F compresses positions and widths, T the letter size, and 0 in either turns the whole
        // step off. With both at 1 but a typeface chosen the step still runs, so the items also
        // move by the fixed 4 added to Left.
        if (F == 0 || T == 0 || (F == 1 && T == 1 && porDefecto))
            return;
        // With F at 0.5, a Left of 100 becomes 54 and a Width of 50 becomes 25. Top and Height are
        // not touched: the compression is horizontal.
        auto posicion = [F](TQRPrintable& i) {
            i.Left = static_cast<int>(std::trunc(i.Left * F)) + 4;
            i.Width = static_cast<int>(std::trunc(i.Width * F));
        };
        for (TQRComponent* c : componentes) {
            // A band gets its font scaled and nothing more; its size and place stay as designed.
            if (auto* b = dynamic_cast<TQRBand*>(c)) {
                EscalarFuente(b->Font, static_cast<double>(T));
                continue;
            }
            auto* item = dynamic_cast<TQRPrintable*>(c);
            if (!item)
                continue;
            if (dynamic_cast<TQRShape*>(item) || dynamic_cast<TQRImage*>(item)) {
                posicion(*item);
            } else if (dynamic_cast<TQRLabel*>(item) || dynamic_cast<TQRDBText*>(item) || dynamic_cast<TQRMemo*>(item)
                       || dynamic_cast<TQRExpr*>(item) || dynamic_cast<TQRSysData*>(item)) {
                posicion(*item);
                EscalarFuente(item->Font, static_cast<double>(T));
                if (!porDefecto)
                    item->Font.setFamily(letra);
            }
        }
    } catch (const std::exception&) {
        // The report keeps what was applied before the failure.
        return;
    }
}

void TfGENEINIC::AsignarLogoEmpresa(TQRImage* Imagen, const QString& Path)
{
    if (!Imagen || Path.isEmpty() || !QFileInfo::exists(Path))
        return;
    QImageReader lector(Path);
    // Turns the picture as its own orientation data says, so the width and height read below are
    // those of the upright image.
    lector.setAutoTransform(true);
    const QImage fuente = lector.read();
    // Also keeps the divisions below from a zero size. On each early return the control keeps the
    // picture it had.
    if (fuente.isNull() || Imagen->Width <= 0 || Imagen->Height <= 0)
        return;
    const int w = fuente.width(), h = fuente.height();
    // A white canvas of the control's proportions with the picture centred
    // on it, so that stretching it to the control never distorts the logo.
    int ancho = w, alto = h, x = 0, y = 0;
    // The longer side of the picture is kept and the other side of the canvas is calculated. A
    // 100x200 picture for a 300x100 control gets a canvas of 600x200 with x = 250; one of 400x200
    // for a 200x200 control gets 400x400 with y = 100.
    if (w < h) {
        ancho = static_cast<int>(std::trunc(static_cast<double>(h) * Imagen->Width / Imagen->Height));
        x = (ancho - w) / 2;
    } else {
        alto = static_cast<int>(std::trunc(static_cast<double>(w) * Imagen->Height / Imagen->Width));
        y = (alto - h) / 2;
    }
    QImage lienzo(std::max(ancho, 1), std::max(alto, 1), QImage::Format_ARGB32);
    lienzo.fill(Qt::white);
    QPainter p(&lienzo);
    p.drawImage(x, y, fuente);
    // The painter has to let go of the canvas before the finished image is handed to the control.
    p.end();
    Imagen->Picture = lienzo;
    Imagen->Stretch = true;
}

// Copies the band into a plain TCabeceraListado, lets the overload for that type do the work and
// writes the outcome back. PrintBand goes through by reference, so the overload's decision reaches
// the report directly.
void TfGENEINIC::PageHeaderBeforePrint(TQRBand& Sender, bool& PrintBand)
{
    TCabeceraListado cabecera;
    cabecera.Apaisado = Sender.Report() && Sender.Report()->Page.Orientation == TQROrientation::Landscape;
    cabecera.Height = Sender.Height;
    TQRMemo* memo = nullptr;
    QList<TQRPrintable*> etiquetas;
    for (TQRPrintable* item : Sender.Items()) {
        if (auto* m = dynamic_cast<TQRMemo*>(item); m && item->Name == QLatin1String("MemoRestricciones")) {
            memo = m;
        } else if (dynamic_cast<TQRLabel*>(item) || dynamic_cast<TQRSysData*>(item)) {
            // Both lists grow together, so entry i of one belongs to entry i of the other. The
            // write-back at the end relies on this: the overload must not reorder or remove
            // entries of Etiquetas.
            etiquetas << item;
            cabecera.Etiquetas.append({item->Name, item->Top});
        }
    }
    if (memo) {
        cabecera.MemoRestricciones = memo->Lines;
        cabecera.MemoRestriccionesEnabled = memo->Enabled;
        cabecera.MemoRestriccionesHeight = memo->Height;
    }
    PageHeaderBeforePrint(cabecera, PrintBand);
    if (memo) {
        memo->Lines = cabecera.MemoRestricciones;
        memo->Enabled = cabecera.MemoRestriccionesEnabled;
        memo->Height = cabecera.MemoRestriccionesHeight;
    }
    Sender.Height = cabecera.Height;
    for (int i = 0; i < etiquetas.size(); ++i)
        etiquetas[i]->Top = cabecera.Etiquetas.at(i).Top;
}

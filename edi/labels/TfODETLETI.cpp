// The ODETTE label listing.
#include "edi/labels/TfODETLETI.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "edi/labels/ContadorEtiquetasEDI.h"
#include "edi/module/TMDOdette.h"
#include "helpers/FechasTexto.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <cmath>

namespace tfOdetLeti {

// Both the fixed entry of the date list and the mark that no date was typed: ValidarListado and
// PrepararDatosListado compare the list's text with it, so entry and comparisons must share this
// constant.
const QString kFechaEtiqueta = QStringLiteral("Fecha Etiqueta");
// The value of the TipoContadorEtiquetas parameter that makes the listing draw serials from the
// shared counter; with another value the recorded serial is printed.
const QString kContadorEtiquetas = QStringLiteral("Contador Etiquetas");

// The columns of a recorded label the listing reads.
const QStringList kCamposODETTE = {
    QStringLiteral("CodigoEtiqueta"),     QStringLiteral("Receptor"),
    QStringLiteral("OpcMuellePuerta"),    QStringLiteral("MuellePuerta"),
    QStringLiteral("OpcNumeroDocumento"), QStringLiteral("NumeroDocumento"),
    QStringLiteral("DireccionProveedor"), QStringLiteral("PesoNeto"),
    QStringLiteral("PesoBruto"),          QStringLiteral("OpcPeso"),
    QStringLiteral("NumeroBultos"),       QStringLiteral("OpcReferencia"),
    QStringLiteral("Referencia"),         QStringLiteral("ModalidadIngenieria"),
    QStringLiteral("Descripcion"),        QStringLiteral("Cantidad"),
    QStringLiteral("OpcCantidad"),        QStringLiteral("OpcReferenciaProveedor"),
    QStringLiteral("ReferenciaProveedor"), QStringLiteral("IdtReferenciaProveedor"),
    QStringLiteral("CodigoProveedor"),    QStringLiteral("OpcFecha"),
    QStringLiteral("Fecha"),              QStringLiteral("OpcNumeroSerie"),
    QStringLiteral("NumeroSerie"),        QStringLiteral("OpcNumeroLote"),
    QStringLiteral("NumeroLote")};

// The buffer writes straight into the byte array, which is what the graphic columns of the
// temporary table are given. An image that could not be loaded is not saved, and the result is
// then empty.
QByteArray PngSimbolo(const QString& Nombre)
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    TfODETLETI::Simbolo(Nombre).save(&b, "PNG");
    return png;
}

// Blanks around the number are dropped; text that is not a whole number, or does not fit an int,
// gives 0. So " 12 " gives 12, and "12a" and an empty text give 0. Callers that must tell a real 0
// from unreadable text cannot use it.
int EnteroTexto(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace tfOdetLeti

using namespace tfOdetLeti;

TfODETLETI::TfODETLETI(QWidget* Parent)
    : TfListadoImpreso(QStringLiteral("fODETLETI"), Titulo(), TipoImpreso(), TAspecto(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
    DesdeCodigo = AgregarCampo("DesdeCodigo", QStringLiteral("Desde Código"), QString(), 20);
    // Twenty "z", the full width of a label code, put the default upper bound after codes made of
    // ordinary letters and digits, so that the untouched range takes them in.
    HastaCodigo = AgregarCampo("HastaCodigo", QStringLiteral("Hasta"), QString(20, u'z'), 20);
    FechaEnvio = AgregarLista("FechaEnvio", QStringLiteral("Fecha de Envío"), {kFechaEtiqueta}, true);
    FechaEnvio->setCurrentText(fw::FechaRegional(QDate::currentDate()));
    NumeroEtiquetas = AgregarCampo("NumeroEtiquetas", QStringLiteral("Número de Etiquetas"), QStringLiteral("1"), 2);
    NumeroCopias = AgregarCampo("NumeroCopias", QStringLiteral("Número de Copias"), QStringLiteral("1"), 2);
    // The symbols are encoded once here, since PrepararDatosListado may put the same bytes into
    // many rows.
    fVSP = PngSimbolo(QStringLiteral("VSP"));
    fAQP = PngSimbolo(QStringLiteral("AQP"));
    fDS = PngSimbolo(QStringLiteral("DS"));
    FormCreate();
}

TfODETLETI::~TfODETLETI() = default;

// Reads the image from the program's own Qt resources; a name that has no image there gives a null
// QImage.
QImage TfODETLETI::Simbolo(const QString& Nombre)
{
    return QImage(QStringLiteral(":/edi/simbolos/") + Nombre + QStringLiteral(".xpm"));
}

// The preselection is a list of from code, to code and date text, and missing positions read as
// empty. With both codes empty the defaults of the constructor stay; with either one given, all
// three fields are replaced together.
void TfODETLETI::TomarPreseleccion()
{
    const QStringList p = TomarValoresInicialesPrograma(QStringLiteral("TfODETLETI"));
    if (p.value(0).isEmpty() && p.value(1).isEmpty())
        return;
    DesdeCodigo->setText(p.value(0));
    HastaCodigo->setText(p.value(1));
    FechaEnvio->setCurrentText(p.value(2));
}

bool TfODETLETI::ValidarListado()
{
    // Without a template the user is told, and the other checks still run.
    const bool plantilla = ValidarPlantilla();
    const QString fecha = FechaEnvio->currentText();
    // The fixed entry is not a date, so it must be let through before the text is checked as one.
    if (fecha != kFechaEtiqueta && !ValidarFecha(fecha, QStringLiteral("Fecha Envio")))
        return false;
    // The checks stop at the first that fails. The template's result comes last so that its
    // failure does not keep the two numbers from being checked.
    return ValidarEntero(NumeroCopias->text(), QStringLiteral("Número Copias"))
           && ValidarEntero(NumeroEtiquetas->text(), QStringLiteral("Número Etiquetas")) && plantilla;
}

// The layout of one printed label in the temporary table, built once and shared.
// PrepararDatosListado fills it by column name, so a name changed here must change there too.
// Fecha is text here, as it holds a letter and digits instead of the recorded date. Copia tells
// apart the labels of one row when they all carry the same recorded serial.
const QList<TColumnaTemporal>& TfODETLETI::ColumnasEtiqueta()
{
    static const QList<TColumnaTemporal> c = {
        {1, "CodigoEtiqueta", "ftString", 20, true},
        {2, "NumeroSerie", "ftInteger", 0, true},
        {3, "Copia", "ftSmallint", 0, true},
        {4, "NumeroCopias", "ftInteger", 0, false},
        {5, "CodigoImpreso", "ftString", 20, false},
        {6, "Receptor", "ftMemo", 0, false},
        {7, "MuellePuerta", "ftMemo", 0, false},
        {8, "DireccionProveedor", "ftMemo", 0, false},
        {9, "OpcNumeroDocumento", "ftString", 20, false},
        {10, "NumeroDocumento", "ftString", 20, false},
        {11, "OpcPeso", "ftString", 12, false},
        {12, "PesoNeto", "ftFloat", 0, false},
        {13, "PesoBruto", "ftFloat", 0, false},
        {14, "NumeroBultos", "ftString", 10, false},
        {15, "Referencia", "ftString", 20, false},
        {16, "OpcCantidad", "ftString", 10, false},
        {17, "Cantidad", "ftFloat", 0, false},
        {18, "Descripcion", "ftMemo", 0, false},
        {19, "IdtReferenciaProveedor", "ftString", 10, false},
        {20, "ReferenciaProveedor", "ftString", 30, false},
        {21, "CodigoProveedor", "ftString", 20, false},
        {22, "Fecha", "ftString", 12, false},
        {23, "ModalidadIngenieria", "ftString", 20, false},
        {24, "OpcNumeroSerie", "ftString", 25, false},
        {25, "OpcNumeroLote", "ftString", 25, false},
        {26, "NumeroLote", "ftString", 20, false},
        {27, "DireccionRemitente", "ftString", 100, false},
        {28, "SimboloVSPReferencia", "ftGraphic", 0, false},
        {29, "SimboloVSPNumeroLote", "ftGraphic", 0, false},
        {30, "SimboloAQPNumeroLote", "ftGraphic", 0, false},
        {31, "NumeroAlbaran", "ftInteger", 0, false},
        {32, "LineaAlbaran", "ftSmallint", 0, false},
        {33, "CodigoCliente", "ftInteger", 0, false},
        {34, "DesdeEtiqueta", "ftInteger", 0, false},
        {35, "HastaEtiqueta", "ftInteger", 0, false},
        {36, "SuPedido", "ftString", 20, false},
        {37, "Dia", "ftString", 2, false},
        {38, "Mes", "ftString", 2, false},
        {39, "Ano", "ftString", 2, false},
    };
    return c;
}

QString TfODETLETI::DefinicionCabecera() const
{
    return Definicion(QStringLiteral("Tabla Temporal"), ColumnasEtiqueta());
}

// The option must match exactly as recorded. Another one gives no letter, and the printed date is
// then the digits alone: 5 March 2024 reads "D240305" with "Fecha Envio" and "240305" with an
// unknown option.
QString TfODETLETI::LetraFecha(const QString& OpcFecha)
{
    if (OpcFecha == QLatin1String("Fecha Envio"))
        return QStringLiteral("D");
    if (OpcFecha == QLatin1String("Fecha Produccion"))
        return QStringLiteral("P");
    if (OpcFecha == QLatin1String("F.Ult.Uso Producto"))
        return QStringLiteral("U");
    return QString();
}

// Turns the recorded option into the identifier printed beside the document number. An option not
// listed goes through unchanged, unlike in LetraFecha, so free text still reaches the label.
QString TfODETLETI::TextoNumeroDocumento(const QString& Opcion)
{
    if (Opcion == QLatin1String("Numero AVIEXP"))
        return QStringLiteral("(N)");
    if (Opcion == QLatin1String("Numero Pedido"))
        return QStringLiteral("(K)");
    if (Opcion == QLatin1String("Numero DELINS"))
        return QStringLiteral("(16K)");
    return Opcion;
}

// Same rule as TextoNumeroDocumento: exact match, and an unlisted option is printed as it stands.
QString TfODETLETI::TextoNumeroSerie(const QString& Opcion)
{
    if (Opcion == QLatin1String("Etiq.Identificacion"))
        return QStringLiteral("(S)");
    if (Opcion == QLatin1String("Etiq.Maestra Multiple"))
        return QStringLiteral("(M)");
    if (Opcion == QLatin1String("Etiq.Maestra Carga Multiple"))
        return QStringLiteral("(G)");
    return Opcion;
}

// Fills the temporary table with one row per label to print: each recorded label in the code range
// is read, its serials are settled, its delivery note is looked up if it names one, and
// NumeroEtiquetas rows are posted. The result is false when the counter gave no numbers or no row
// was made. Cancelling ends the loop but keeps the rows already posted, which then decide the
// result.
bool TfODETLETI::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    TZRBTable& t = *Impresion.Temporal;
    const int porEtiqueta = EnteroTexto(NumeroEtiquetas->text());
    const int copias = EnteroTexto(NumeroCopias->text());
    const QString textoFecha = FechaEnvio->currentText();
    QDate fechaEnvio;
    // Stays false too when the text does not read as a date, and each label then keeps its own
    // date.
    const bool conFechaEnvio = textoFecha != kFechaEtiqueta && fw::LeerFechaRegional(textoFecha, fechaEnvio);
    const bool contador = TMDOdette::ParametroEDI(QStringLiteral("TipoContadorEtiquetas")) == kContadorEtiquetas;
    const QString remitente = TMDOdette::ParametroEDI(QStringLiteral("DireccionRemitente"));
    // Both bounds are inclusive, and the order by code is the order in which labels take their
    // serials.
    const QList<TFilaListado> filas =
        Filas(kCamposODETTE, QStringLiteral("FROM ODETTE WHERE CodigoEtiqueta >= ? AND CodigoEtiqueta <= ? ORDER BY "
                                            "CodigoEtiqueta"),
              {DesdeCodigo->text(), HastaCodigo->text()});
    for (const TFilaListado& e : filas) {
        if (ListadoCanceladoAhora())
            break;
        // Left before the counter is touched, so a row that prints nothing neither locks nor
        // rewrites it.
        if (porEtiqueta <= 0)
            continue;
        // Every label printed of this row takes its serial now, under the
        // counter's lock.
        int serie = EnteroTexto(e.Texto(QStringLiteral("NumeroSerie")));
        // One call takes the whole block of the row, so its serials are consecutive; without the
        // counter the call is not made and serie keeps the recorded number. A failure ends the
        // listing, and blocks taken for earlier rows stay taken.
        if (contador && !TMDOdette::TomarNumerosEtiquetas(porEtiqueta, serie))
            return false;
        // What the label's own document says of the delivery note.
        const QString opcDocumento = e.Texto(QStringLiteral("OpcNumeroDocumento"));
        const QString documento = e.Texto(QStringLiteral("NumeroDocumento"));
        const bool aviexp = opcDocumento == QLatin1String("Numero AVIEXP");
        int albaran = 0, lineaAlbaran = 0, cliente = 0;
        QString impreso, suPedido;
        if (aviexp) {
            albaran = EnteroTexto(documento.section(u'/', 0, 0));
            lineaAlbaran = EnteroTexto(documento.section(u'/', 1, 1));
            // The left joins keep the note's row even when its customer, line or order is not
            // found. The line number comes first in the values because its mark stands in the
            // join, ahead of the one in WHERE.
            const TFilaListado nota = Fila({QStringLiteral("A.CodigoCliente"), QStringLiteral("C.Instrucciones"),
                                            QStringLiteral("P.SuPedido")},
                                           QStringLiteral("FROM ALBARAN A LEFT JOIN CLIENTE C ON C.Codigo = "
                                                          "A.CodigoCliente LEFT JOIN LALBARAN L ON L.NumeroAlbaran = "
                                                          "A.NumeroAlbaran AND L.Linea = ? LEFT JOIN PEDIDO P ON "
                                                          "P.NumeroRegistro = L.NumeroRegistro WHERE A.NumeroAlbaran "
                                                          "= ?"),
                                           {lineaAlbaran, albaran});
            cliente = nota.Entero(QStringLiteral("CodigoCliente"));
            ValorParametro(QStringLiteral("ImpresoEtiquetaODETTE"), nota.Texto(QStringLiteral("Instrucciones")),
                           impreso);
            suPedido = nota.Texto(QStringLiteral("SuPedido"));
        }
        const QDateTime fechaEtiqueta = e.Fecha(QStringLiteral("Fecha"));
        // A typed date replaces the date of every label in the listing; otherwise each row uses
        // its own, which may be missing.
        const QDate fecha = conFechaEnvio ? fechaEnvio : fechaEtiqueta.date();
        const QString opcLote = e.Texto(QStringLiteral("OpcNumeroLote"));
        const QString bultos = e.Texto(QStringLiteral("NumeroBultos"));
        for (int copia = 1; copia <= porEtiqueta; ++copia) {
            t.Append();
            // The recorded label's own columns first, then what the listing
            // makes of them.
            for (const QString& c : kCamposODETTE)
                if (c != QLatin1String("Fecha") && c != QLatin1String("NumeroSerie"))
                    AsignarSiExiste(t, c, e.Valor(c));
            // With a block that starts at 100, the third label gets 100 + 3 - 1 = 102. Without the
            // counter all labels of the row repeat the recorded serial.
            const int numeroSerie = contador ? serie + copia - 1 : serie;
            Asignar(t, QStringLiteral("NumeroSerie"), numeroSerie);
            Asignar(t, QStringLiteral("Copia"), copia);
            // The number of copies is only written down in the row; it adds no rows and takes no
            // serials.
            Asignar(t, QStringLiteral("NumeroCopias"), copias);
            // From here on the raw options copied above are overwritten with their printed form,
            // so these lines must stay after the copy.
            Asignar(t, QStringLiteral("OpcNumeroDocumento"), TextoNumeroDocumento(opcDocumento));
            Asignar(t, QStringLiteral("OpcPeso"), u'(' + e.Texto(QStringLiteral("OpcPeso")) + u')');
            const QString opcCantidad = e.Texto(QStringLiteral("OpcCantidad"));
            // An empty option stays empty, so that no bare pair of brackets is printed.
            Asignar(t, QStringLiteral("OpcCantidad"), opcCantidad.isEmpty() ? QString() : u'(' + opcCantidad + u')');
            const QString idt = e.Texto(QStringLiteral("IdtReferenciaProveedor"));
            Asignar(t, QStringLiteral("IdtReferenciaProveedor"), idt.isEmpty() ? QString() : u'(' + idt + u')');
            Asignar(t, QStringLiteral("OpcNumeroSerie"), TextoNumeroSerie(e.Texto(QStringLiteral("OpcNumeroSerie"))));
            Asignar(t, QStringLiteral("DireccionRemitente"), remitente);
            // The date as YYMMDD after the letter of its option; a label
            // without date keeps the letter alone.
            QString fechaTexto = LetraFecha(e.Texto(QStringLiteral("OpcFecha")));
            if (fecha.isValid()) {
                QString aammdd;
                FechaAAMMDD(QDateTime(fecha, QTime(0, 0)), aammdd);
                fechaTexto += aammdd;
                // Day, month and year are padded to two digits: 5 March 2024 gives "05", "03" and
                // "24". Without a valid date the three columns are not assigned.
                Asignar(t, QStringLiteral("Dia"), QStringLiteral("%1").arg(fecha.day(), 2, 10, QLatin1Char('0')));
                Asignar(t, QStringLiteral("Mes"), QStringLiteral("%1").arg(fecha.month(), 2, 10, QLatin1Char('0')));
                Asignar(t, QStringLiteral("Ano"),
                        QStringLiteral("%1").arg(fecha.year() % 100, 2, 10, QLatin1Char('0')));
            }
            Asignar(t, QStringLiteral("Fecha"), fechaTexto);
            if (e.Texto(QStringLiteral("OpcReferencia")) == QLatin1String("Con Simbolo VSP"))
                Asignar(t, QStringLiteral("SimboloVSPReferencia"), fVSP);
            // The combined option passes both this test and the next, so such a label gets the two
            // symbols.
            if (opcLote == QLatin1String("Con Simbolo VSP") || opcLote == QLatin1String("Con Simbolos VSP/AQP"))
                Asignar(t, QStringLiteral("SimboloVSPNumeroLote"), fVSP);
            if (opcLote == QLatin1String("Con Simbolo AQP") || opcLote == QLatin1String("Con Simbolos VSP/AQP"))
                Asignar(t, QStringLiteral("SimboloAQPNumeroLote"), fAQP);
            if (aviexp) {
                Asignar(t, QStringLiteral("CodigoImpreso"), impreso);
                Asignar(t, QStringLiteral("NumeroAlbaran"), albaran);
                Asignar(t, QStringLiteral("LineaAlbaran"), lineaAlbaran);
                Asignar(t, QStringLiteral("CodigoCliente"), cliente);
                Asignar(t, QStringLiteral("SuPedido"), suPedido);
            }
            if (!contador) {
                // Without the counter the label stands for a range that follows the recorded
                // serial: serial 500 with 12 packages gives 501 to 512.
                Asignar(t, QStringLiteral("DesdeEtiqueta"), numeroSerie + 1);
                bool entero = false;
                // NumeroBultos is text and may not be a number. The flag is needed because
                // EnteroTexto would give 0 and an upper end would be written; here HastaEtiqueta
                // is left unassigned instead.
                const int n = bultos.trimmed().toInt(&entero);
                if (entero)
                    Asignar(t, QStringLiteral("HastaEtiqueta"), numeroSerie + n);
            }
            t.Post();
        }
    }
    // An empty code range, or a label count of 0, ends here with false.
    return !t.IsEmpty();
}

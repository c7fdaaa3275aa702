// The delivery-note window's import of resolved service notices: the notices
// chosen in "Seleccionar los Avisos a Incorporar" become the lines of a new
// note or of the current one (a description line each, labour, expenses,
// materials and external work of the notice's work order), the note, its
// lines, their movements, the notices' links and the net weight written in
// one transaction.
#include "sales/TfFACTALBA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfGSATIAVI.h"
#include "warehouse/TMDAlmacen.h"

#include <QHash>
#include <QToolButton>

#include <memory>
#include <tuple>

namespace tfFactAlbaAvisos {

using fw::db::NumeroDeValor;

// A row read whole, by column name in lower case.
QHash<QString, QVariant> LeerFila(fw::db::TDbConnection& C, const QString& Sentencia, const QVariantList& Valores)
{
    // An empty hash stands for "no row", and the callers test isEmpty() to learn that a notice or
    // customer is gone. Keys are lower case, so every lookup has to be too:
    // "codigoclientefactura", not "CodigoClienteFactura".
    QHash<QString, QVariant> fila;
    QStringList nombres;
    C.ReadResult(
        Sentencia, Valores,
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const fw::db::TColumnInfo& c : Columnas)
                nombres << c.Name.toLower();
        },
        [&](const QVariant* v) {
            // The first row wins: once the hash holds something, later rows are passed over.
            if (!fila.isEmpty())
                return;
            // The row arrives as bare values in column order, so names.at(i) and v[i] match only
            // because the column callback has filled the names beforehand.
            for (int i = 0; i < nombres.size(); ++i)
                fila.insert(nombres.at(i), v[i]);
        });
    return fila;
}

// A value written into the texts: as the workstation writes it, and never
// carrying the texts' own separators.
QString TextoValor(const QVariant& Valor)
{
    // A null or invalid value gives an empty text, so its item is still written, as "Name=" with
    // nothing after the sign.
    QString t;
    if (!Valor.isValid() || Valor.isNull())
        return t;
    const int tipo = Valor.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        t = fw::NumeroGeneralRegional(Valor.toDouble());
    else if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate)
        t = fw::FechaRegional(fw::db::FechaDeValor(Valor).date());
    else
        t = Valor.toString().trimmed();
    // "|" closes an item and a line break closes a record, so either one inside a value would cut
    // it short: "A|B" becomes "A/B". The pair "\r\n" goes before the lone "\n"; the other way
    // round, each pair would leave a stray "\r" in the text.
    t.replace(u'|', u'/');
    t.replace(QStringLiteral("\r\n"), QString(QChar(0x00B7)));
    t.replace(u'\n', QChar(0x00B7));
    return t;
}

// Gives computed amounts the same regional form that TextoValor gives to doubles read from the
// database, so both kinds look alike in the texts.
QString Numero(double Valor)
{
    return fw::NumeroGeneralRegional(Valor);
}

// The lines text: one record a line, each item followed by "|".
class TTextoLineas {
public:
    // The number given here is repeated at the head of every record.
    TTextoLineas(int Albaran) : albaran_(Albaran) { }
    // A record with the items given (Name, value text).
    void Agregar(const QList<QPair<QString, QString>>& Items)
    {
        // The counter goes up before it is written, so the first record is Linea=1 and titles use
        // up numbers like any other line. For note 120, a first title gives
        // "NumeroAlbaran=120|Linea=1|Descripcion=MANO DE OBRA|" and the line break.
        texto_ += QStringLiteral("NumeroAlbaran=") + QString::number(albaran_) + QStringLiteral("|Linea=")
                  + QString::number(++linea_) + u'|';
        // Nothing is escaped at this point, so free text has to go through TextoValor before it is
        // handed over.
        for (const auto& [nombre, valor] : Items)
            texto_ += nombre + u'=' + valor + u'|';
        texto_ += QStringLiteral("\r\n");
    }
    // A title is a record with a description alone: no quantity, price, amount or tax items.
    void Titulo(const QString& Descripcion) { Agregar({{QStringLiteral("Descripcion"), Descripcion}}); }
    const QString& Texto() const { return texto_; }

private:
    int albaran_;
    int linea_ = 0;
    QString texto_;
};

// Everything starts switched off, so with empty parameter tables a notice gives just its
// description line. TrabajoAgrupado and TrabajoPorParte are never both true, which lets the labour
// block choose between them with a plain else.
struct TParametrosAvisos {
    QString LineaAlbaran;
    bool TrabajoAgrupado = false, TrabajoPorParte = false, Material = false, Exterior = false;
    bool TarifaPorDefecto = false, IncluirGastos = false;
    double PrecioHoraMO = 0;
};

TParametrosAvisos LeerParametrosAvisos(fw::db::TDbConnection& C)
{
    TParametrosAvisos p;
    // Only the exact text "SI", once trimmed, switches an option on; a null, an empty text or "si"
    // counts as no.
    const auto si = [](const QVariant& v) { return v.toString().trimmed() == QLatin1String("SI"); };
    C.ReadRows(QStringLiteral("SELECT LineaAlbaran, AsignaPTrabajoAgru, AsignaPTrabajo, AsignaPMaterial, "
                              "AsignaPExterior FROM PARAGSAT"),
               {}, 5, [&](const QVariant* v) {
                   p.LineaAlbaran = v[0].toString();
                   p.TrabajoAgrupado = si(v[1]);
                   // Grouped labour takes precedence: with both columns at "SI" the reports are
                   // added up in one line and not listed one by one as well.
                   p.TrabajoPorParte = !p.TrabajoAgrupado && si(v[2]);
                   p.Material = si(v[3]);
                   p.Exterior = si(v[4]);
               });
    C.ReadRows(QStringLiteral("SELECT TarifaPTrabajoEnAlbaran, PrecioHoraMO, IncluirGastosEnCostes FROM PARAFABR"), {},
               3, [&](const QVariant* v) {
                   p.TarifaPorDefecto = v[0].toString().trimmed() == QLatin1String("Por Defecto");
                   p.PrecioHoraMO = NumeroDeValor(v[1]);
                   p.IncluirGastos = si(v[2]);
               });
    return p;
}

// The description of a notice composed by the template: a literal between
// double quotes or a field of the notice, each after one blank.
QString DescripcionAviso(const QString& Plantilla, const QHash<QString, QVariant>& Aviso, const QString& Articulo)
{
    // Items are separated by "+" or by a line break. For notice 57 on the article "Caldera", the
    // template "Aviso"+NumeroAviso+DescripcionArticulo, with only the first item quoted, gives "
    // Aviso 57 Caldera". The leading blank stays and counts in the length the caller checks.
    QString d;
    for (QString item : QString(Plantilla).replace(u'+', u'\n').split(u'\n')) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        if (item.contains(u'"')) {
            const int a = int(item.indexOf(u'"'));
            const int b = int(item.indexOf(u'"', a + 1));
            // A literal without its closing quote runs to the end of the item.
            d += u' ' + (b > a ? item.mid(a + 1, b - a - 1) : item.mid(a + 1));
            continue;
        }
        const QString campo = item.toLower();
        QVariant valor;
        // The article's description is not a column of the notice, so the caller reads it from
        // ARTICULO and passes it in.
        if (campo == QLatin1String("descripcionarticulo"))
            valor = Articulo;
        else if (campo == QLatin1String("descripcionaviso"))
            valor = Aviso.value(QStringLiteral("descripcion"));
        else if (campo == QLatin1String("numeroaviso") || campo == QLatin1String("fecha")
                 || campo == QLatin1String("codigoarticulo")
                 || (campo.startsWith(QLatin1String("caracteristica")) && campo.size() == 15 && campo.at(14) >= u'1'
                     && campo.at(14) <= u'5'))
            valor = Aviso.value(campo);
        else
            continue;
        // A field that is known but null still adds its blank, while an unknown name has already
        // been skipped and adds nothing.
        d += u' ' + TextoValor(valor);
    }
    return d;
}

} // namespace tfFactAlbaAvisos

// All questions and checks come first, then the header and lines are composed as texts in memory,
// and the database is written only in the transaction near the end. Leaving at any point before
// that, by refusal or by a failed check, therefore stores no note, line or link from here.
void TfFACTALBA::pbImportar3_AvisosSATClick(QObject*)
{
    using namespace tfFactAlbaAvisos;
    Proteger([this] {
        // Without a connection or the warehouse module the click does nothing. Both are used
        // without further checks below, MDAlmacen for prices, tax and commission.
        fw::db::TDbConnection* c = TMDFacturacion::Conexion();
        if (!c || !MDAlmacen)
            return;
        // The current record supplies the customer and the number of the note, and the new note is
        // looked up in this same table at the end, where a filter could keep it from being found.
        Table1->Refresh();
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(QStringLiteral("¡Debe eliminar los filtros antes de realizar este proceso!"));
            return;
        }
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea crear un nuevo albarán?"), QStringLiteral("NO"), respuesta);
        // Any answer other than "SI" means adding to the current note.
        EsNuevoAlbaran = respuesta == QLatin1String("SI");
        // Read even for a new note: it is the customer the selection window starts with, and the
        // fallback when the notice under the cursor cannot be read.
        const int clienteNota = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        qlonglong numero = 0;
        QString formaPago, modalidad;
        if (!EsNuevoAlbaran) {
            // Zero means there is no current note to add to, and the import ends without a
            // message.
            numero = NumeroAlbaranActual();
            if (numero == 0)
                return;
        } else if (TMDFacturacion::Parametro(QStringLiteral("Series")) != QLatin1String("SI")) {
            // Without series formaPago and modalidad stay empty, so the payment method comes from
            // the customer and the tax lookups get an empty modality.
            numero = TMDFacturacion::NuevoNumeroAlbaran(0);
        } else {
            // The lowest series code is offered and the user may change it. A text that is not a
            // number turns into 0 and then has to pass the same existence check as any other code.
            QString serie = c->Scalar(QStringLiteral("SELECT MIN(Codigo) FROM SERIE")).toString();
            MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), serie);
            const int codigo = serie.trimmed().toInt();
            numero = TMDFacturacion::NuevoNumeroAlbaran(codigo);
            bool existe = false;
            c->ReadRows(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {codigo}, 2,
                        [&](const QVariant* v) {
                            existe = true;
                            formaPago = v[0].toString().trimmed();
                            modalidad = v[1].toString().trimmed();
                        });
            // Two failures share one message: the code has no row in SERIE, or the numbering
            // answered -1.
            if (!existe || numero == -1) {
                MensajeAviso(QStringLiteral("¡ No existe la Serie !"));
                return;
            }
        }

        // The window belongs to this pointer, so every early return below destroys it; when all
        // goes well, the reset() further down does.
        auto seleccion = std::make_unique<TfGSATIAVI>(this);
        seleccion->CodigoClienteInicial = clienteNota;
        seleccion->ImportacionAvisos();
        // The list is copied, since it is still needed while the notices are read and must not
        // depend on the window.
        const QStringList marcados = seleccion->ListaAvisoSeleccionado;
        if (!seleccion->ProcesandoDatos || marcados.isEmpty())
            return;
        // The notice under the cursor, or the first one marked if there is none. It fixes the
        // customer and, in a new note, also supplies the observations.
        const int avisoCursor = seleccion->AvisoActual() != 0 ? seleccion->AvisoActual() : marcados.first().toInt();
        const QHash<QString, QVariant> cursor =
            LeerFila(*c, QStringLiteral("SELECT * FROM AVISO WHERE NumeroAviso = ?"), {avisoCursor});
        const int cliente = cursor.isEmpty() ? clienteNota
                                             : static_cast<int>(NumeroDeValor(cursor.value(QStringLiteral("codigoclientefactura"))));
        // The notices marked, read once; the walk ends at the first that is
        // gone. Every one must be of the note's customer (of the notice
        // under the cursor for a new note), and one already in a note is
        // asked about before anything is written.
        QList<QHash<QString, QVariant>> avisos;
        for (const QString& marcado : marcados) {
            QHash<QString, QVariant> aviso =
                LeerFila(*c, QStringLiteral("SELECT * FROM AVISO WHERE NumeroAviso = ?"), {marcado.toInt()});
            if (aviso.isEmpty())
                break;
            const int suCliente = static_cast<int>(NumeroDeValor(aviso.value(QStringLiteral("codigoclientefactura"))));
            if (suCliente != (EsNuevoAlbaran ? cliente : clienteNota)) {
                MensajeAviso(EsNuevoAlbaran ? QStringLiteral("¡Todos los avisos deben ser del mismo cliente!")
                                            : QStringLiteral("¡El Código de Cliente debe ser igual al del albarán "
                                                             "existente!"));
                return;
            }
            QString nota;
            // These are the same links that the end of this method inserts, so a notice imported
            // earlier is recognised here. With several links, the note named in the question is
            // the last one read.
            c->ReadRows(QStringLiteral("SELECT ClaveTablaB FROM RELACION WHERE NombreTablaA = 'AVISO' AND ClaveTablaA = ? "
                                       "AND NombreTablaB = 'ALBARAN'"),
                        {marcado}, 1, [&](const QVariant* v) { nota = v[0].toString().trimmed(); });
            if (!nota.isEmpty()) {
                MensajeConfirmacion(QStringLiteral("¡El aviso ") + marcado + QStringLiteral(" ya está incorporado al albarán ")
                                        + nota + QStringLiteral("!. ¿Desea continuar?"),
                                    QStringLiteral("NO"), respuesta);
                // One refusal gives up the whole import, not just this notice.
                if (respuesta != QLatin1String("SI"))
                    return;
            }
            avisos << aviso;
        }
        // From here on the notices live in avisos, so the window can go before the progress
        // message is shown.
        seleccion.reset();
        if (avisos.isEmpty())
            return;

        MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Importación de Avisos"),
                               QStringLiteral("Importando..."), QString());
        // The button's state is kept so that terminar can put it back. It is changed through
        // click(), so its handler runs just as when the user presses it.
        const bool zoom = pbGrid_Zoom->isChecked();
        if (!zoom)
            pbGrid_Zoom->click();
        // Every way out after this point has to call this first, or the progress message stays up
        // and the zoom stays changed. The currency refusal and the end of the transaction both do.
        const auto terminar = [&] {
            MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
            if (pbGrid_Zoom->isChecked() != zoom)
                pbGrid_Zoom->click();
        };

        // Empty when the customer has no record. The header then leaves out the customer's data
        // and the exchange rate stays at 1.
        const QHash<QString, QVariant> fichaCliente =
            LeerFila(*c, QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {cliente});
        const auto valorCliente = [&](const char* Campo) {
            // Lets the callers write column names in their usual capitals although the hash is
            // keyed in lower case.
            return fichaCliente.value(QString::fromLatin1(Campo).toLower());
        };
        const int agente = static_cast<int>(NumeroDeValor(valorCliente("CodigoAgente")));
        // The customer's currency prices every amount: the base currency
        // when it has none, refused as the window refuses it before anything
        // is written.
        const int moneda =
            TMDAlmacen::MonedaDocumentoSocio(static_cast<int>(NumeroDeValor(valorCliente("CodigoMoneda"))));
        if (!TMDAlmacen::ComprobarMonedaImporteLinea(moneda, textosAlbaran::kAlAlbaran, false)) {
            terminar();
            return;
        }
        // Stays at 1 when the customer has no record or the rate read is not a number. It goes
        // into the header and into the price lookup of the materials.
        double cambio = 1;
        if (!fichaCliente.isEmpty()) {
            bool ok = false;
            const double leido =
                c->Scalar(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"), {moneda}).toDouble(&ok);
            if (ok)
                cambio = leido;
        }
        // Taken once, so the note's date and the date used for the commissions agree even if the
        // import runs past midnight.
        const QDateTime hoy = TModuloDatosModulo::Hoy();

        // The header of a new note, from the customer.
        QString cabecera;
        // When adding to the current note the header text stays empty, and only lines are handed
        // to the routine that writes them.
        if (EsNuevoAlbaran) {
            const auto poner = [&](const QString& Nombre, const QString& Valor) {
                // One "Name=Value" per line. TextoValor has already turned line breaks inside a
                // value into a middle dot, so an address in two lines cannot be taken for another
                // header item.
                cabecera += Nombre + u'=' + Valor + QStringLiteral("\r\n");
            };
            poner(QStringLiteral("NumeroAlbaran"), QString::number(numero));
            poner(QStringLiteral("Fecha"), fw::FechaRegional(hoy.date()));
            poner(QStringLiteral("Hora"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            poner(QStringLiteral("CodigoCliente"), QString::number(cliente));
            if (!fichaCliente.isEmpty()) {
                for (const char* campo : {"CodigoAgente", "CodigoResponsableCuenta"})
                    poner(QLatin1String(campo), TextoValor(valorCliente(campo)));
                // The series' payment method wins unless it is empty or "0": with "3" in the
                // series and "7" in the customer the note gets 3; with "0" in the series it gets
                // 7.
                poner(QStringLiteral("CodigoFPago"),
                      !formaPago.isEmpty() && formaPago != QLatin1String("0") ? formaPago
                                                                               : TextoValor(valorCliente("CodigoFPago")));
                poner(QStringLiteral("CodigoMoneda"), QString::number(moneda));
                poner(QStringLiteral("Cambio"), Numero(cambio));
                for (const char* campo : {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia",
                                          "Pais", "CodigoPais", "CIF", "DtoPPago", "RgoFinanciacion", "DtoComercial"})
                    poner(QLatin1String(campo), TextoValor(valorCliente(campo)));
                const QString portes = valorCliente("TipoPortes").toString().trimmed();
                // A customer without a carriage type gets the general one for sales. The default
                // carriage amount is copied when the customer's own type is "En Factura";
                // otherwise the amount is 0.
                poner(QStringLiteral("TipoPortes"), portes.isEmpty() ? ParamGeneral("TipoPortesVenta") : portes);
                poner(QStringLiteral("ImportePortes"),
                      portes == QLatin1String("En Factura") ? TextoValor(valorCliente("ImportePortesPorDefecto"))
                                                            : QStringLiteral("0"));
                for (const char* campo : {"CodigoAgrupacion", "CodigoEntidad", "CodigoSucursal", "DigitosControl",
                                          "NumeroCuenta", "Incoterms", "CodigoTransporte", "Reexpedidor",
                                          "CodigoReexpedidor"})
                    poner(QLatin1String(campo), TextoValor(valorCliente(campo)));
                const QString consignacion = valorCliente("CodigoAlmacenConsignacion").toString().trimmed();
                // The item is left out altogether when there is no consignment warehouse, instead
                // of being written empty.
                if (!consignacion.isEmpty())
                    poner(QStringLiteral("CodigoAlmacenEntrada"), consignacion);
            }
            poner(QStringLiteral("PorcentajeIVAPortes"), Numero(MDAlmacen->PorcentajeIVAPortes(cliente, modalidad)));
            poner(QStringLiteral("PorcentajeRgoPortes"), Numero(MDAlmacen->PorcentajeRgoPortes(cliente, modalidad)));
            // A note has a single observations text, so with several notices just the one under
            // the cursor contributes it.
            poner(QStringLiteral("Observaciones"), TextoValor(cursor.value(QStringLiteral("observacionesalbaran"))));
            // The customer's warning is shown for a new note only, before anything has been
            // written.
            if (!fichaCliente.isEmpty() && ModuloDatos)
                ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Albarán:"), valorCliente("TextoAviso").toString());
        }

        // The lines.
        const TParametrosAvisos p = LeerParametrosAvisos(*c);
        // One object serves all the notices, so the line numbers run on from one notice to the
        // next.
        TTextoLineas lineas(static_cast<int>(numero));
        // The four items that close every priced line. They are looked up by customer and
        // modality, with an empty article code; the quantity matters to the commission alone.
        const auto iva = [&](double Cantidad) {
            return QList<QPair<QString, QString>>{
                {QStringLiteral("PorcentajeIVA"), Numero(MDAlmacen->PorcentajeIVAVenta(cliente, QString(), modalidad))},
                {QStringLiteral("PorcentajeRgo"), Numero(MDAlmacen->PorcentajeRgoVenta(cliente, QString(), modalidad))},
                {QStringLiteral("TipoComision"), MDAlmacen->TipoComisionVenta(QString())},
                {QStringLiteral("Comision"), Numero(MDAlmacen->ComisionVenta(cliente, agente, QString(), Cantidad, hoy))}};
        };
        // Every line amount is calculated here, so all of them use the customer's currency.
        const auto importe = [&](double Cantidad, double Precio, double D1, double D2, double D3) {
            return MDAlmacen->CalculaImporteLinea(Cantidad, Precio, D1, D2, D3, moneda);
        };
        for (const QHash<QString, QVariant>& aviso : avisos) {
            // The work order ties the notice to its labour reports, materials and external units;
            // the three blocks below search by it.
            const int orden = static_cast<int>(NumeroDeValor(aviso.value(QStringLiteral("numeroorden"))));
            QString articulo;
            c->ReadRows(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                        {aviso.value(QStringLiteral("codigoarticulo")).toString()}, 1,
                        [&](const QVariant* v) { articulo = v[0].toString().trimmed(); });
            const QString descripcion = DescripcionAviso(p.LineaAlbaran, aviso, articulo);
            // Up to 40 characters go in the short description and longer texts in the extended
            // one. The leading blank counts: 39 characters after it make 40 and still fit, 40 make
            // 41 and do not.
            lineas.Agregar({{descripcion.size() <= 40 ? QStringLiteral("Descripcion") : QStringLiteral("DescripcionAmpliada"),
                             descripcion}});
            // Both stay at 0 when the notice's contract is not found. The first applies to labour
            // and the second to materials.
            double dtoReparacion = 0, dtoRecambio = 0;
            c->ReadRows(QStringLiteral("SELECT DtoReparacion, DtoRecambio FROM CONTINS WHERE NumeroContrato = ?"),
                        {aviso.value(QStringLiteral("numerocontrato"))}, 2, [&](const QVariant* v) {
                            dtoReparacion = NumeroDeValor(v[0]);
                            dtoRecambio = NumeroDeValor(v[1]);
                        });
            if (p.TrabajoAgrupado || p.TrabajoPorParte) {
                lineas.Titulo(QStringLiteral("MANO DE OBRA"));
                struct TParte {
                    double Tarifa, Tiempo, Gastos;
                    QDateTime Fecha;
                };
                QList<TParte> partes;
                // Expenses are the report's own amount plus its kilometres at the order's price:
                // 12 plus 30 km at 0.25 gives 19.5. The outer joins keep reports whose order or
                // operator is missing, and COALESCE counts a missing kilometre price as 0.
                c->ReadRows(QStringLiteral("SELECT P.Tarifa, P.Tiempo, P.ImporteGastos + P.Kilometros * "
                                           "COALESCE(O.PrecioKilometro, 0), P.Fecha FROM PARTEF P "
                                           "LEFT JOIN ORDENF O ON O.NumeroOrden = P.NumeroOrden "
                                           "LEFT JOIN OPERARIO OP ON OP.Codigo = P.CodigoOperario "
                                           "WHERE P.NumeroOrden = ? ORDER BY P.CodigoOperario, OP.Nombre, P.NumeroParte"),
                            {orden}, 4, [&](const QVariant* v) {
                                partes << TParte{NumeroDeValor(v[0]), NumeroDeValor(v[1]), NumeroDeValor(v[2]),
                                                 fw::db::FechaDeValor(v[3])};
                            });
                const auto gastos = [&](double Importe, double Cantidad) {
                    // The line carries the whole expense as its amount, with quantity 1 and no
                    // price. The quantity received is the labour's hours and serves only for the
                    // commission.
                    if (Importe > 0 && p.IncluirGastos) {
                        auto items = QList<QPair<QString, QString>>{{QStringLiteral("Descripcion"), QStringLiteral("Gastos")},
                                                                    {QStringLiteral("Cantidad"), Numero(1)},
                                                                    {QStringLiteral("Importe"), Numero(Importe)}};
                        lineas.Agregar(items + iva(Cantidad));
                    }
                };
                if (p.TrabajoAgrupado) {
                    // The amount is added up report by report, each at its own rate and with the
                    // contract's discount. The gross sum leaves the discount out because it serves
                    // to work out the average price: 2 hours at 30 and 1 at 45 give 105 / 3 = 35.
                    // With no hours the price is 0, which avoids dividing by zero.
                    double horas = 0, total = 0, bruto = 0, gastosTotal = 0;
                    for (const TParte& parte : partes) {
                        horas += parte.Tiempo;
                        total += importe(parte.Tiempo, parte.Tarifa, dtoReparacion, 0, 0);
                        bruto += parte.Tiempo * parte.Tarifa;
                        gastosTotal += parte.Gastos;
                    }
                    // The price agreed by default, else one consistent with
                    // the reports' own rates.
                    const double precio = p.TarifaPorDefecto ? p.PrecioHoraMO : (horas != 0 ? bruto / horas : 0);
                    lineas.Agregar(QList<QPair<QString, QString>>{{QStringLiteral("Descripcion"), QStringLiteral("Mano obra (Total)")},
                                                                  {QStringLiteral("Cantidad"), Numero(horas)},
                                                                  {QStringLiteral("Precio"), Numero(precio)},
                                                                  {QStringLiteral("Dto1"), Numero(dtoReparacion)},
                                                                  {QStringLiteral("Importe"), Numero(total)}}
                                   + iva(horas));
                    // Grouped labour also groups the expenses: one line for the sum of all the
                    // reports.
                    gastos(gastosTotal, horas);
                } else {
                    MostrarMensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                                           QStringLiteral("Importando Partes de Trabajo "), QString());
                    // Each report's expenses follow its own labour line, so the two stay next to
                    // each other in the note.
                    for (const TParte& parte : partes) {
                        lineas.Agregar(
                            QList<QPair<QString, QString>>{
                                {QStringLiteral("Descripcion"),
                                 QStringLiteral("Mano obra (") + fw::FechaRegional(parte.Fecha.date()) + u')'},
                                {QStringLiteral("Cantidad"), Numero(parte.Tiempo)},
                                {QStringLiteral("Precio"), Numero(p.TarifaPorDefecto ? p.PrecioHoraMO : parte.Tarifa)},
                                {QStringLiteral("Dto1"), Numero(dtoReparacion)},
                                {QStringLiteral("Importe"), Numero(importe(parte.Tiempo, parte.Tarifa, dtoReparacion, 0, 0))}}
                            + iva(parte.Tiempo));
                        gastos(parte.Gastos, parte.Tiempo);
                    }
                }
            }
            if (p.Material) {
                lineas.Titulo(QStringLiteral("GASTOS MATERIAL"));
                MostrarMensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                                       QStringLiteral("Importando Partes de Material "), QString());
                // Materials are priced as of the notice's date, not today's, so a later change of
                // tariff does not alter them.
                const QDateTime fechaAviso = fw::db::FechaDeValor(aviso.value(QStringLiteral("fecha")));
                QList<std::tuple<QString, QString, double>> materiales;
                c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Descripcion, Cantidad FROM PARTMATF "
                                           "WHERE NumeroOrden = ? ORDER BY NumeroParte"),
                            {orden}, 3, [&](const QVariant* v) {
                                materiales << std::make_tuple(v[0].toString().trimmed(), v[1].toString().trimmed(),
                                                              NumeroDeValor(v[2]));
                            });
                for (const auto& [codigo, texto, cantidad] : materiales) {
                    double precio = 0, d1 = 0, d2 = 0, d3 = 0;
                    // The specification must bring at least four values: the price and three
                    // discounts, in that order. If there is none, or it is shorter, the price and
                    // discounts stay at 0 and the material is still written.
                    if (const TMDAlmacen::TEspecificacion e =
                            MDAlmacen->MirarEspecificacionRangoCliente(cliente, codigo, fechaAviso, cantidad, cambio);
                        e && e->size() >= 4) {
                        precio = NumeroDeValor(e->at(0));
                        d1 = NumeroDeValor(e->at(1));
                        d2 = NumeroDeValor(e->at(2));
                        d3 = NumeroDeValor(e->at(3));
                    }
                    // The contract's discount replaces the three of the specification instead of
                    // adding to them: 10, 5 and 0 with a contract discount of 20 become 20, 0 and
                    // 0. A contract discount of 0 leaves the specification's as they are.
                    if (dtoRecambio > 0) {
                        d1 = dtoRecambio;
                        d2 = d3 = 0;
                    }
                    // Of the lines composed here only the materials carry an article code, which
                    // is what the net weight query joins on.
                    lineas.Agregar(QList<QPair<QString, QString>>{{QStringLiteral("CodigoArticulo"), codigo},
                                                                  {QStringLiteral("Descripcion"), TextoValor(texto)},
                                                                  {QStringLiteral("Cantidad"), Numero(cantidad)},
                                                                  {QStringLiteral("Precio"), Numero(precio)},
                                                                  {QStringLiteral("Dto1"), Numero(d1)},
                                                                  {QStringLiteral("Dto2"), Numero(d2)},
                                                                  {QStringLiteral("Dto3"), Numero(d3)},
                                                                  {QStringLiteral("Importe"),
                                                                   Numero(importe(cantidad, precio, d1, d2, d3))}}
                                   + iva(cantidad));
                }
            }
            if (p.Exterior) {
                QVariantList referencias;
                // External work is found through purchase lines whose article code is "UE:", the
                // order, "/" and the unit: order 57 with unit 2 gives "UE:57/2".
                c->ReadRows(QStringLiteral("SELECT NumeroOrden, Unidad FROM UDADEXT WHERE NumeroOrden = ?"), {orden}, 2,
                            [&](const QVariant* v) {
                                referencias << QStringLiteral("UE:") + QString::number(orden) + u'/'
                                                   + v[1].toString().trimmed();
                            });
                // Besides avoiding a title with nothing under it, this keeps the next query valid,
                // since an empty list would leave "IN ()".
                if (!referencias.isEmpty()) {
                    lineas.Titulo(QStringLiteral("MANO DE OBRA"));
                    MostrarMensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                                           QStringLiteral("Importando Partes de Trabajo "), QString());
                    // One placeholder is written per reference, so three units give "IN (?,?,?)"
                    // and the values travel as parameters.
                    c->ReadRows(QStringLiteral("SELECT Descripcion, Cantidad, Precio, Dto1, Dto2, Dto3 FROM LENTRADA "
                                               "WHERE CodigoArticulo IN (")
                                    + QStringList(referencias.size(), QStringLiteral("?")).join(u',')
                                    + QStringLiteral(") ORDER BY NumeroRegistro, Linea"),
                                referencias, 6, [&](const QVariant* v) {
                                    // Quantity, price and discounts are carried over from the
                                    // purchase line unchanged; the contract's discounts do not
                                    // apply to external work.
                                    const double cantidad = NumeroDeValor(v[1]), precio = NumeroDeValor(v[2]);
                                    const double d1 = NumeroDeValor(v[3]), d2 = NumeroDeValor(v[4]), d3 = NumeroDeValor(v[5]);
                                    lineas.Agregar(QList<QPair<QString, QString>>{
                                                       {QStringLiteral("Descripcion"), TextoValor(v[0])},
                                                       {QStringLiteral("Cantidad"), Numero(cantidad)},
                                                       {QStringLiteral("Precio"), Numero(precio)},
                                                       {QStringLiteral("Dto1"), Numero(d1)},
                                                       {QStringLiteral("Dto2"), Numero(d2)},
                                                       {QStringLiteral("Dto3"), Numero(d3)},
                                                       {QStringLiteral("Importe"),
                                                        Numero(importe(cantidad, precio, d1, d2, d3))}}
                                                   + iva(cantidad));
                                });
                }
            }
        }

        // The note, its links and its net weight, whole or not at all.
        int nota = 0;
        bool avisado = false; // the routine that writes the note tells its own failure
        // If the transaction cannot be opened, nothing below is tried and the general failure
        // message is shown.
        bool correcto = c->BeginTransaction();
        if (correcto) {
            // The number returned is the one used from here on for links, weight and locating; 0
            // means the note was not written.
            nota = TMDFacturacion::CrearAlbaranDesdeTextos(cabecera, lineas.Texto());
            correcto = nota != 0;
            avisado = !correcto;
            // The loop stops at the first link that fails, and the rollback then takes the note
            // away as well.
            for (int i = 0; correcto && i < avisos.size(); ++i)
                correcto = c->Exec(QStringLiteral("INSERT INTO RELACION (NombreTablaA, ClaveTablaA, NombreTablaB, "
                                                  "ClaveTablaB) VALUES ('AVISO', ?, 'ALBARAN', ?)"),
                                   {TextoValor(avisos.at(i).value(QStringLiteral("numeroaviso"))), QString::number(nota)})
                               .Ok();
            if (correcto) {
                // Summed over the whole note, so lines it had before the import count too; that is
                // why it has to run after the new ones are written. Two units of 1.5 and four of
                // 0.25 give 4. Lines numbered 9000 or above are left out.
                const double peso = NumeroDeValor(c->Scalar(
                    QStringLiteral("SELECT SUM(L.Cantidad * A.MasaNeta) FROM LALBARAN L JOIN ARTICULO A ON "
                                   "L.CodigoArticulo = A.Codigo WHERE L.NumeroAlbaran = ? AND L.Linea < 9000"),
                    {nota}));
                correcto = c->Exec(QStringLiteral("UPDATE ALBARAN SET PesoNeto = ? WHERE NumeroAlbaran = ?"), {peso, nota})
                               .Ok();
            }
            if (correcto)
                correcto = c->Commit();
            // Reached after any failed step, a failed commit included; the check avoids rolling
            // back a transaction that is no longer open.
            if (!correcto && c->InTransaction())
                c->Rollback();
        }
        // Done on success and on failure alike, and before any message, so the progress notice is
        // gone when the user has to answer.
        terminar();
        if (!correcto) {
            if (!avisado)
                MensajeAviso(TextoTransaccionNoCompletada());
            return;
        }
        // The note was written by separate statements, so the table has to be read again before
        // Locate can find it.
        Table1->Refresh();
        Table1->Locate(QStringLiteral("NumeroAlbaran"), nota);
        // Both warnings come after the commit: they inform the user and undo nothing.
        if (TMDFacturacion::SuperaLimiteRiesgoCliente(cliente))
            MensajeAviso(QStringLiteral("¡El riesgo supera el límite establecido para el cliente!"));
        if (TMDFacturacion::TieneCobrosImpagados(cliente))
            MensajeAviso(QStringLiteral("¡El cliente tiene efectos impagados!"));
    });
}

// The offer window's imports: the chosen lines of pending requests for
// quotation, priced from the supplier's agreements, into the current offer
// or a new one; and lines for outside work (an external operation of a
// routing, units of open works orders), which the line checks and the
// recalculation then fill.
#include "purchasing/TfOPROOFER.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROISOL.h"

#include <QScopedValueRollback>
#include <QToolButton>
#include <memory>

using fw::dataset::TDataSetState;

namespace tfOproOferImportacion {

const QString kPreguntaNuevaOferta = QStringLiteral("¿Desea crear una nueva Oferta?");
const QString kPreguntaNuevaOfertaProduccion = QStringLiteral("¿ Desea crear una nueva oferta ?");
const QString kPreguntaSerie = QStringLiteral("Introduzca la Serie por Defecto:");
const QString kPreguntaRecepcion = QStringLiteral("Introduzca la Fecha de Recepción:");
const QString kPreguntaValidez = QStringLiteral("Introduzca la Fecha de Validez:");
const QString kFueraDePlazo = QStringLiteral("¡Oferta recibida fuera de plazo!");
const QString kPreguntaCancelar = QStringLiteral("¿Desea cancelar su grabación?");
const QString kPreguntaFabricacion = QStringLiteral("¿Desea importar datos desde Fabricación?");
const QString kPreguntaUnidadesComerciales = QStringLiteral("¿Desea importar datos desde Unidades Comerciales?");
const QString kNoExisteProveedorProduccion = QStringLiteral("¡No existe el proveedor!");
// The separator inside the list definition, between the rows handed to MantenimientoLista and the
// one its answer is split on, so the three uses must stay the same.
const QString kSaltoLista = QStringLiteral("\r\n");

// A date typed in the system's format (the first word), checked with the
// shared warning; invalid when refused.
QDateTime PedirFecha(const QString& Pregunta, const QString& Propuesta, const QString& Nombre)
{
    QString texto = Propuesta;
    MensajePedirDato(Pregunta, texto);
    // Trimmed before it is cut, since a leading space would make the first word empty. "12/05/2024
    // 10:30" leaves "12/05/2024".
    texto = texto.trimmed().section(u' ', 0, 0);
    if (!ValidarFecha(texto, Nombre))
        return QDateTime();
    QDate fecha;
    // A QDate starts null and a QDateTime built on a null date is invalid, so a text that left
    // fecha unset would stop the callers just as a refused one does.
    fw::LeerFechaRegional(texto, fecha);
    return QDateTime(fecha, QTime(0, 0));
}

// Code 0 stands for no supplier and is refused without a query. With no connection the answer is
// also false, so the callers stop before writing anything.
bool ExisteProveedor(int Codigo)
{
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    return c && Codigo != 0
           && compras::Primero(*c, QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"), {Codigo}).isValid();
}

// A line for outside work: the article reference ("UC:"/"UE:" works
// order "/" unit), or the "RU:" destination of an operation and its
// description.
struct TLineaProduccion {
    // A line fills either this or Destino, never both, and the loop that writes the lines tests
    // each for being empty. Unit 3 of order 1250 gives "UC:1250/3" here and an empty Destino.
    QString CodigoArticulo;
    QString Destino;
    QString DescripcionAmpliada;
};

} // namespace tfOproOferImportacion

using namespace tfOproOferImportacion;

// ------------------------------------------------------------ from requests

void TfOPROOFER::pbImportar_SolicitudClick(QObject*)
{
    Proteger([this] {
        if (!MDOfProveedor)
            return;
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(textosOfertaProveedor::kEliminarFiltros);
            return;
        }
        if (EditandoCabecera() || EditandoLineas()) {
            MensajeAviso(textosOfertaProveedor::kGrabarOCancelar);
            return;
        }
        // What a series gave an earlier import is dropped first, because only a new offer with
        // series fills these again. ModalidadIVASerie is also read by CalcularLinea for the VAT
        // rates, so an old value would reach lines of other offers.
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
        // The first import starts from "Proveedor". Later ones start from the mode the picker was
        // left in, which is copied back after it closes.
        if (ModalidadPorDefectoImportacionSolicitudes.isEmpty())
            ModalidadPorDefectoImportacionSolicitudes = QStringLiteral("Proveedor");
        QString respuesta;
        MensajeConfirmacion(kPreguntaNuevaOferta, QStringLiteral("NO"), respuesta);
        const bool nueva = respuesta == QLatin1String("SI");
        // Adding to the current offer needs one to exist; a new offer can be made from an empty
        // table.
        if (!nueva && TModuloDatos::EsTablaVacia(Table1))
            return;
        TImportacionSolicitudes importacion;
        // 0 asks for a new offer, and the number it gets comes back in numero. Otherwise the lines
        // go to the offer the window stands on.
        importacion.NumeroOferta = nueva ? 0 : NumeroOfertaActual();
        if (nueva && MDOfProveedor->ParametroSI(QStringLiteral("Series"))) {
            QString serie = QString::number(TMDOfProveedor::PrimeraSerie());
            MensajePedirDato(kPreguntaSerie, serie);
            importacion.CodigoSerie = VariantAEntero(serie.trimmed());
            // The order matters: the number is tried only once the series is known to exist, and
            // DatosSerieOferta is what fills the payment and VAT data cleared above. The number
            // obtained is compared with -1 and not kept.
            if (!TMDOfProveedor::DatosSerieOferta(importacion.CodigoSerie, FormaPagoSerie, ModalidadIVASerie)
                || MDOfProveedor->NuevoNumeroOferta(importacion.CodigoSerie) == -1) {
                MensajeAviso(textosOfertaProveedor::kNoExisteSerie);
                return;
            }
        }

        // The request lines chosen in the picker, with the quantity to
        // quote and the state each takes.
        std::unique_ptr<QWidget> ventana(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfOPROISOL")));
        // A borrowed pointer: ventana owns the form. A form of another class gives null here and
        // the import ends without a message.
        auto* selector = qobject_cast<TfOPROISOL*>(ventana.get());
        if (!selector)
            return;
        // These two accessors are how the window and the picker exchange values: both are set
        // before ImportacionSolicitudes runs, and the mode is read back after it. With no open
        // header table the supplier passed is 0.
        ProveedorImportacionSolicitudes() = Table1->Active() ? ProveedorCabecera() : 0;
        ModalidadImportacionSolicitudes() = ModalidadPorDefectoImportacionSolicitudes;
        selector->ImportacionSolicitudes();
        ModalidadPorDefectoImportacionSolicitudes = ModalidadImportacionSolicitudes();
        TZRBTable* elegidas = selector->LTemporal;
        for (elegidas->First(); !elegidas->Eof(); elegidas->Next())
            importacion.Lineas.append({elegidas->FieldByName(QStringLiteral("NumeroSolicitud"))->AsInteger(),
                                       elegidas->FieldByName(QStringLiteral("Linea"))->AsInteger(),
                                       static_cast<double>(elegidas->FieldByName(QStringLiteral("Cantidad"))->AsFloat()),
                                       elegidas->FieldByName(QStringLiteral("Estado"))->AsString().trimmed()});
        // The chosen rows belong to the picker, so they are copied into importacion before the
        // form is destroyed; elegidas and selector must not be used from here on.
        ventana.reset();
        // Nothing chosen ends the import here, before the dates are asked and before anything is
        // written.
        if (importacion.Lineas.isEmpty())
            return;

        importacion.FechaRecepcion = PedirFecha(kPreguntaRecepcion, fw::FechaRegional(QDate::currentDate()),
                                                QStringLiteral("Fecha de Recepción"));
        if (!importacion.FechaRecepcion.isValid())
            return;
        // Unlike the reception date, which proposes today, this one starts empty and has to be
        // typed.
        importacion.FechaValidez = PedirFecha(kPreguntaValidez, QString(), QStringLiteral("Fecha de Validez"));
        if (!importacion.FechaValidez.isValid())
            return;
        // The deadline looked at is that of the request of the first chosen line. A late offer can
        // still go in: here "SI" abandons the import and "NO" carries on with it.
        if (TMDOfProveedor::SolicitudFueraDePlazo(importacion.Lineas.first().NumeroSolicitud,
                                                  importacion.FechaRecepcion)) {
            MensajeAviso(kFueraDePlazo);
            MensajeConfirmacion(kPreguntaCancelar, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI"))
                return;
        }

        // Both are declared outside the block because they are needed after it. The block ends
        // before the tables are refreshed, so EsImportacionSolicitudes already has its former
        // value back when they reload.
        int numero = 0;
        bool importada = false;
        {
            // The header's totals wait until the lines are written.
            const QScopedValueRollback importando(EsImportacionSolicitudes, true);
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Importación de Solicitudes de Oferta"),
                                             QStringLiteral("Importando..."), QString());
            // The progress message is taken down on a failure too, or it would stay on screen. The
            // exception is then thrown on unchanged, so the refreshes below are skipped.
            try {
                importada = MDOfProveedor->ImportarSolicitudesOferta(importacion, numero);
            } catch (...) {
                if (ModuloDatos)
                    ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
                throw;
            }
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
        }
        // Refreshed first because a new offer is not among the rows already loaded and FindKey
        // could not reach it. numero is used only when the import says it succeeded.
        Table1->Refresh();
        if (importada)
            Table1->FindKey({numero});
        Table2->Refresh();
    });
}

// ------------------------------------------------------------ from production

void TfOPROOFER::pbImportar2_ProduccionClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::TieneFiltros(Table1)) {
            MensajeAviso(textosOfertaProveedor::kEliminarFiltros);
            return;
        }
        QString respuesta;
        MensajeConfirmacion(kPreguntaFabricacion, QStringLiteral("NO"), respuesta);
        // "NO" to the first question leaves "OF", which leads to the search of external
        // operations. "SI" asks again, and then "SI" means commercial units ("UC") and "NO"
        // external ones ("UE").
        QString tipo = QStringLiteral("OF");
        if (respuesta == QLatin1String("SI")) {
            MensajeConfirmacion(kPreguntaUnidadesComerciales, QStringLiteral("NO"), respuesta);
            tipo = respuesta == QLatin1String("SI") ? QStringLiteral("UC") : QStringLiteral("UE");
        }
        // While this is up, CalcularLinea acts as if the article column had just been left. The
        // rollback restores it on each way out, exceptions included.
        const QScopedValueRollback importando(EsImportacionOperaciones, true);
        ImportarDesdeFabricacion(tipo);
    });
}

// Shows the units with no order yet and returns the chosen rows as text joined with "|", in the
// order of DefinicionCampos. In "1250|3|A1|Tapa|10|42" the caller reads by position order 1250,
// unit 3 and, at index 5, supplier 42. Moving a column means changing those indexes too.
QStringList TfOPROOFER::SeleccionarUnidades(const QString& Tipo)
{
    const bool comercial = Tipo == QLatin1String("UC");
    QStringList filas;
    for (const QVariantList& u : TMDOfProveedor::UnidadesProduccionSinPedido(Tipo)) {
        QStringList valores;
        for (const QVariant& v : u)
            valores << v.toString().trimmed();
        filas << valores.join(u'|');
    }
    // NumeroCampos has to match the fields listed in DefinicionCampos, and these the values of
    // each row. Only the title and the third column differ between the two kinds of unit.
    const QString definicion =
        QStringLiteral("Titulo=")
        + (comercial ? QStringLiteral("Selección de Unidades Comerciales")
                     : QStringLiteral("Selección de Unidades Externas"))
        + kSaltoLista + QStringLiteral("Formato=0,0,550,300") + kSaltoLista + QStringLiteral("Modo=Consulta")
        + kSaltoLista + QStringLiteral("NumeroCampos=6") + kSaltoLista
        + QStringLiteral("DefinicionCampos=NumeroOrden,ftInteger,0,ReadOnly;Unidad,ftString,20,ReadOnly;")
        + (comercial ? QStringLiteral("CodigoArticulo") : QStringLiteral("CodigoOperacion"))
        + QStringLiteral(",ftString,12,ReadOnly;Descripcion,ftString,40,ReadOnly;Cantidad,ftFloat,0,ReadOnly;"
                         "CodigoProveedor,ftInteger,0,ReadOnly;")
        + kSaltoLista;
    QStringList elegidas;
    for (const QString& fila : PuertaPantallas().MantenimientoLista(definicion, filas.join(kSaltoLista)).split(
             kSaltoLista, Qt::SkipEmptyParts))
        if (!fila.trimmed().isEmpty())
            elegidas << fila;
    return elegidas;
}

void TfOPROOFER::ImportarDesdeFabricacion(const QString& Tipo)
{
    // A line being changed has to be saved or cancelled by the user. One being inserted is let
    // through, and is discarded by the Cancel before the new lines are appended.
    if (Table2->State() == TDataSetState::dsEdit) {
        MensajeAviso(textosOfertaProveedor::kGrabarOCancelar);
        return;
    }
    // A header being typed is stored first: the lines hang on it.
    if (EditandoCabecera()) {
        Table1->UpdateRecord();
        if (!GrabarDatos(Table1))
            return;
    }
    bool nueva = false;
    // An open new line already belongs to the current offer, so the question is skipped and nueva
    // stays false.
    if (Table2->State() != TDataSetState::dsInsert) {
        QString respuesta;
        MensajeConfirmacion(kPreguntaNuevaOfertaProduccion, QStringLiteral("NO"), respuesta);
        nueva = respuesta == QLatin1String("SI");
    }
    if (!nueva && TModuloDatos::EsTablaVacia(Table1))
        return;

    QList<TLineaProduccion> lineas;
    int proveedor = 0;
    if (Tipo == QLatin1String("UC") || Tipo == QLatin1String("UE")) {
        for (const QString& fila : SeleccionarUnidades(Tipo)) {
            const QStringList campos = fila.split(u'|');
            // The supplier is that of the first unit chosen; the rows after it add lines without
            // changing it.
            if (lineas.isEmpty())
                proveedor = VariantAEntero(campos.value(5).trimmed());
            lineas.append({Tipo + u':' + campos.value(0).trimmed() + u'/' + campos.value(1).trimmed(), QString(),
                           QString()});
        }
    } else {
        const std::optional<QStringList> clave = ServiciosBusqueda().BuscarEnTabla(
            QStringLiteral("OPERCION"), 0, QStringLiteral("TipoOperacion = 'Externa'"), QString());
        // The key comes as article, routing and operation number. With fewer than three parts
        // there is nothing to import.
        if (!clave || clave->size() < 3)
            return;
        const QString articulo = clave->at(0).trimmed();
        const QString ruta = clave->at(1).trimmed();
        const int operacion = VariantAEntero(clave->at(2).trimmed());
        if (!TMDOfProveedor::OperacionExterna(articulo, ruta, operacion, proveedor))
            return;
        fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
        // An operation has no article reference: the line hangs on Destino, as in "RU:A1/R1/10".
        // Without a connection its description is left empty.
        lineas.append({QString(),
                       QStringLiteral("RU:") + articulo + u'/' + ruta + u'/' + QString::number(operacion),
                       c ? compras::Primero(*c,
                                            QStringLiteral("SELECT Descripcion FROM OPERCION WHERE CodigoArticulo = "
                                                           "? AND CodigoRuta = ? AND NumeroOperacion = ?"),
                                            {articulo, ruta, operacion})
                               .toString()
                         : QString()});
    }
    if (lineas.isEmpty())
        return;

    if (nueva) {
        if (!ExisteProveedor(proveedor)) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¡No existe el proveedor ") + QString::number(proveedor)
                                    + QStringLiteral(" asociado!. ") + QStringLiteral("¿Desea asignar uno nuevo?"),
                                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
            const std::optional<QStringList> clave =
                ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PROVEEDR"), 0, QString(), QString());
            // Leaving the search without a choice gives 0, which ExisteProveedor refuses, so no
            // offer is created for a supplier that is not there.
            proveedor = clave && !clave->isEmpty() ? VariantAEntero(clave->first().trimmed()) : 0;
            if (!ExisteProveedor(proveedor))
                return;
        }
        // Outside work numbers plainly, series or not.
        const int numero = MDOfProveedor ? MDOfProveedor->NuevaOfertaProduccion(proveedor) : 0;
        if (numero == 0)
            return;
        Table1->Refresh();
        // The new lines hang on the header the table stands on, so if the new offer cannot be
        // found the import stops here rather than add them to another one.
        if (!Table1->FindKey({numero}))
            return;
        Table2->Refresh();
    } else if (!ExisteProveedor(proveedor)) {
        // For an existing offer the supplier found is only checked for existence: Table2NewRecord
        // gives each line the one of the header.
        MensajeAviso(kNoExisteProveedorProduccion);
        return;
    }

    // Each line is checked and filled as if its article had just been
    // typed; one refused is dropped, the others go on.
    Table2->Cancel();
    for (const TLineaProduccion& l : lineas) {
        try {
            Table2->Append();
            if (!l.CodigoArticulo.isEmpty())
                Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(l.CodigoArticulo);
            // A changed Destino is what makes step 1 of CalcularLinea fetch the operation's
            // description when the line is posted.
            if (!l.Destino.isEmpty()) {
                Table2->FieldByName(QStringLiteral("Destino"))->SetAsString(l.Destino);
                Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(l.DescripcionAmpliada);
            }
            Table2->Post();
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a line for outside work the checks refused is dropped and said why");
            // Takes the table out of insertion, so that the next turn of the loop starts a line of
            // its own.
            Table2->Cancel();
        }
    }
    RefrescarCabecera();
    Table2->Refresh();
}

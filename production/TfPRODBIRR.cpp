// The search and repair of production irregularities.
#include "production/TfPRODBIRR.h"

#include "common/masters/TfGENEBIRR.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "production/ConsultasFormularios.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace tfProdBirr {

const QString kRojo = QStringLiteral("Color=Rojo");
const QString kSi = QStringLiteral("SI");

// What both searches share: the report has no movement (none, or one
// deleted), names an article, and the article moves stock.
QString CondicionSinMovimiento(const QString& Articulo)
{
    return QStringLiteral(" LEFT JOIN MOVIMTO M ON M.Numero = P.NumeroMovimiento LEFT JOIN ARTICULO A ON A.Codigo = ")
           + Articulo + QStringLiteral(" WHERE M.Numero IS NULL AND COALESCE(") + Articulo
           + QStringLiteral(", '') <> '' AND COALESCE(A.Comportamiento, '') <> 'Sin Movimientos' AND P.Fecha >= ?");
}

QCheckBox* Opcion(QWidget* Padre, const char* Nombre, const QString& Titulo, bool Marcada)
{
    auto* c = new QCheckBox(Titulo, Padre);
    c->setObjectName(QLatin1String(Nombre));
    c->setChecked(Marcada);
    return c;
}

// The day and time of a report's movement: the report's own, today and
// ten o'clock when it has none.
QDate DiaMovimiento(const QVariant& Fecha)
{
    const QDateTime d = Fecha.toDateTime();
    return d.isValid() && !Fecha.isNull() ? d.date() : QDate::currentDate();
}

QTime HoraMovimiento(const QVariant& Hora)
{
    if (Hora.isNull())
        return QTime(10, 0);
    const QTime t = Hora.typeId() == QMetaType::QTime ? Hora.toTime() : Hora.toDateTime().time();
    return t.isValid() ? t : QTime(10, 0);
}

// The rows of a search, through the central module, which makes a table
// the company does not have yet (none: no rows).
QList<QVariantList> FilasIrregularidades(const QString& Sentencia, const QVariantList& Valores)
{
    return ModuloDatos ? ModuloDatos->FilasSentencia(Sentencia, Valores) : QList<QVariantList>();
}

// "article|earliest date" lines, as the running stock is recomputed from.
QStringList ArticulosDesde(const QList<QVariantList>& Leidas)
{
    QStringList r;
    for (const QVariantList& v : Leidas)
        r << v.value(0).toString() + u'|' + fw::FechaRegional(v.value(1).toDateTime().date());
    return r;
}

// Records the missing movement of a report and links it to the report
// (Enlace, given the movement's number first); a failure adds the
// report's identification and the warehouse's or the database's reason.
void RepararParte(fw::db::TDbConnection& C, const TDatosMovimiento& Datos, const QString& Identificacion,
                  const QString& Enlace, const QVariantList& ValoresEnlace, QStringList& Errores)
{
    int movimiento = 0;
    QString motivo;
    if (!MDAlmacen->InsertarMovimiento(Datos, movimiento, motivo)) {
        Errores << (Identificacion + motivo).toHtmlEscaped() + QStringLiteral("<br>");
        return;
    }
    const fw::db::TDbResult r = C.Exec(Enlace, QVariantList{movimiento} + ValoresEnlace);
    if (!r.Ok())
        Errores << (Identificacion + r.Error.Text).toHtmlEscaped() + QStringLiteral("<br>");
}

double NumeroIrregularidad(const QVariant& Valor)
{
    return Valor.isNull() ? 0.0 : Valor.toDouble();
}

} // namespace tfProdBirr

using namespace tfProdBirr;

void RegistrarIrregularidadesProduccion()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODBIRR"), [] { return new TfPRODBIRR(); });
}

TfPRODBIRR::TfPRODBIRR(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fPRODBIRR"));
    setWindowTitle(QStringLiteral("Búsqueda de Irregularidades de Producción"));
    auto* principal = new QVBoxLayout(this);

    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Aplicar el proceso desde la fecha "), this));
    DesdeFecha = new QLineEdit(this);
    DesdeFecha->setObjectName(QStringLiteral("DesdeFecha"));
    DesdeFecha->setMaxLength(10);
    DesdeFecha->setText(QStringLiteral("01/01/") + QString::number(QDate::currentDate().year() - 1));
    fila->addWidget(DesdeFecha);
    fila->addStretch(1);
    principal->addLayout(fila);

    auto* procesos = new QGroupBox(QStringLiteral("Procesos lentos (para correcciones)"), this);
    procesos->setObjectName(QStringLiteral("PanelProcesos"));
    auto* lp = new QGridLayout(procesos);
    cbBuscarPartesMaterialesFabricacionSinMovimiento =
        Opcion(procesos, "cbBuscarPartesMaterialesFabricacionSinMovimiento",
               QStringLiteral("Buscar Partes de Materiales de Fabricación Sin Movimiento"), true);
    cbBuscarPartesMaterialesProduccionSinMovimiento =
        Opcion(procesos, "cbBuscarPartesMaterialesProduccionSinMovimiento",
               QStringLiteral("Buscar Partes de Materiales de Producción Sin Movimiento"), true);
    lp->addWidget(cbBuscarPartesMaterialesFabricacionSinMovimiento, 0, 0);
    lp->addWidget(cbBuscarPartesMaterialesProduccionSinMovimiento, 1, 0);
    pbActivar_OpcionesComercial = new QPushButton(QStringLiteral("Activar Opciones"), procesos);
    pbActivar_OpcionesComercial->setObjectName(QStringLiteral("pbActivar_OpcionesComercial"));
    pbActivar_OpcionesComercial->setToolTip(QStringLiteral("Activar todas las opciones"));
    pbDesactivar_OpcionesComercial = new QPushButton(QStringLiteral("Desactivar Opciones"), procesos);
    pbDesactivar_OpcionesComercial->setObjectName(QStringLiteral("pbDesactivar_OpcionesComercial"));
    pbDesactivar_OpcionesComercial->setToolTip(QStringLiteral("Desactivar todas las opciones"));
    lp->addWidget(pbActivar_OpcionesComercial, 0, 1);
    lp->addWidget(pbDesactivar_OpcionesComercial, 1, 1);
    principal->addWidget(procesos);

    auto* acciones = new QGroupBox(QStringLiteral("Acciones a Realizar"), this);
    acciones->setObjectName(QStringLiteral("PanelAcciones"));
    auto* la = new QVBoxLayout(acciones);
    EmitirInforme = Opcion(acciones, "EmitirInforme", QStringLiteral("Emitir un Informe del Proceso"), true);
    CorregirIrregularidades = Opcion(acciones, "CorregirIrregularidades",
                                     QStringLiteral("Corregir las Irregularidades (cuando sea posible)"), false);
    la->addWidget(EmitirInforme);
    la->addWidget(CorregirIrregularidades);
    principal->addWidget(acciones);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    pbProcesar = new QPushButton(QStringLiteral("&Iniciar Proceso"), this);
    pbProcesar->setObjectName(QStringLiteral("pbProcesar"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    botones->addWidget(pbProcesar);
    botones->addWidget(pbSalir);
    principal->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    principal->addWidget(StatusBar1);

    ConectarBoton(pbActivar_OpcionesComercial, QStringLiteral("pbActivar_OpcionesClick"));
    ConectarBoton(pbDesactivar_OpcionesComercial, QStringLiteral("pbDesactivar_OpcionesClick"));
    ConectarBoton(pbProcesar, QStringLiteral("pbProcesarClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    TfGENEINIC::AsignarTecladoEstandar(*this);
    setFixedSize(sizeHint().expandedTo(QSize(480, 330)));
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
}

void TfPRODBIRR::FormActivate(QObject*)
{
    update();
}

void TfPRODBIRR::BuscarDatosDBEdit(QObject*) { }

void TfPRODBIRR::FormClose()
{
    InformeGlobal.clear();
    setAttribute(Qt::WA_DeleteOnClose);
    fw::ui::TForm::FormClose();
}

void TfPRODBIRR::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfPRODBIRR::MarcarOpciones(bool Marcar)
{
    for (QCheckBox* c : pbActivar_OpcionesComercial->parentWidget()->findChildren<QCheckBox*>())
        if (c->objectName().contains(QLatin1String("cb")))
            c->setChecked(Marcar);
}

void TfPRODBIRR::pbActivar_OpcionesClick(QObject*)
{
    MarcarOpciones(true);
}

void TfPRODBIRR::pbDesactivar_OpcionesClick(QObject*)
{
    MarcarOpciones(false);
}

void TfPRODBIRR::MostrarEstado(const QString& Texto)
{
    fw::dataset::MejorEsfuerzo("estado de la búsqueda de irregularidades de producción", [&] {
        MensajeStatusBar(StatusBar1, Texto);
        StatusBar1->repaint();
        QCoreApplication::processEvents();
    });
}

bool TfPRODBIRR::ValidarDatos()
{
    bool correcto = true;
    if (!cbBuscarPartesMaterialesFabricacionSinMovimiento->isChecked()
        && !cbBuscarPartesMaterialesProduccionSinMovimiento->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe indicar alguna opción de búsqueda!"));
        correcto = false;
    }
    if (!ValidarFecha(DesdeFecha->text(), QStringLiteral("Desde fecha")))
        correcto = false;
    return correcto;
}

QString TfPRODBIRR::TextoCorreccion(const QStringList& Articulos, const QStringList& Errores, const QString& Corregidos)
{
    // The running stock of every article listed, once each, whatever failed.
    MostrarEstado(QStringLiteral("Regenerando movimientos..."));
    MDAlmacen->RegeneraMovimientos(Articulos.join(QStringLiteral("\r\n")), QStringLiteral("DesdeUltimoInventario"));
    if (Errores.isEmpty())
        return QStringLiteral("<br><br>") + Corregidos;
    return QStringLiteral("<br><br>")
           + TfGENEBIRR::ColorearTexto(kRojo, QStringLiteral("No ha sido posible corregir la irregularidad. Motivo: ")
                                                  + Errores.join(QString()));
}

void TfPRODBIRR::BuscarPartesFabricacionSinMovimiento()
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c || !MDAlmacen)
        return;
    if (c->Scalar(QStringLiteral("SELECT GenerarMovimientoMaterial FROM PARAFABR WHERE IdRegistro = 1")).toString()
        == QLatin1String("NO"))
        return;
    MostrarEstado(QStringLiteral("Buscando Partes de Materiales de Fabricación Sin Movimiento..."));
    const QDateTime desde(TextoAFechaHoraDef(DesdeFecha->text()).date(), QTime(0, 0));
    const QString condicion = CondicionSinMovimiento(QStringLiteral("P.CodigoArticulo"));
    QList<int> partes;
    for (const QVariantList& v : FilasIrregularidades(QStringLiteral("SELECT P.NumeroParte FROM PARTMATF P") + condicion
                                                          + QStringLiteral(" ORDER BY P.NumeroParte"),
                                                      {desde}))
        partes << v.value(0).toInt();
    const QStringList articulos = ArticulosDesde(
        FilasIrregularidades(QStringLiteral("SELECT P.CodigoArticulo, MIN(P.Fecha) FROM PARTMATF P") + condicion
                                 + QStringLiteral(" GROUP BY P.CodigoArticulo ORDER BY P.CodigoArticulo"),
                             {desde}));
    QString texto;
    if (partes.isEmpty()) {
        texto = QStringLiteral("No hay partes de materiales de Fabricación sin movimiento.");
    } else {
        QStringList numeros;
        for (int p : partes)
            numeros << QString::number(p);
        texto = TfGENEBIRR::ColorearTexto(
            kRojo, QStringLiteral("Los siguientes partes de materiales de Fabricación no tienen movimiento asociado "
                                  "(o es incorrecto): ")
                       + numeros.join(QStringLiteral(", ")));
        if (CorregirIrregularidades->isChecked()) {
            const QString almacen = MDAlmacen->Parametro(QStringLiteral("ControlAlmacenes")) == kSi
                                        ? MDAlmacen->Parametro(QStringLiteral("AlmacenFabricacion"))
                                        : QString();
            QStringList errores;
            for (int parte : partes) {
                MostrarEstado(QStringLiteral("Insertando movimientos de partes de materiales...")
                              + QString::number(parte));
                const QVariantMap f = produccion::Fila(
                    QStringLiteral("SELECT CodigoArticulo, Cantidad, NumeroOrden, Fecha, Hora FROM PARTMATF "
                                   "WHERE NumeroParte = ?"),
                    {parte});
                TDatosMovimiento d;
                d.CodigoArticulo = f.value(QStringLiteral("codigoarticulo")).toString();
                d.TipoMovimiento = QStringLiteral("SOF");
                d.NumeroDocumento = f.value(QStringLiteral("numeroorden")).toInt();
                d.Cantidad = std::fabs(NumeroIrregularidad(f.value(QStringLiteral("cantidad"))));
                d.CodigoAlmacen = almacen;
                d.Fecha = DiaMovimiento(f.value(QStringLiteral("fecha")));
                d.Hora = HoraMovimiento(f.value(QStringLiteral("hora")));
                RepararParte(*c, d, QStringLiteral("N.Parte ") + QString::number(parte) + QStringLiteral(": "),
                             QStringLiteral("UPDATE PARTMATF SET NumeroMovimiento = ? WHERE NumeroParte = ?"), {parte},
                             errores);
            }
            texto += TextoCorreccion(
                articulos, errores,
                QStringLiteral("Todos los partes de materiales de Fabricación sin movimiento han sido corregidos."));
        }
    }
    InformeGlobal << QStringLiteral("<hr><b>Informe de Partes de Materiales de Fabricación Sin Movimiento:</b>\r\n\r\n")
                         + texto + QStringLiteral("\r\n");
    MostrarEstado(QString());
}

void TfPRODBIRR::BuscarPartesProduccionSinMovimiento()
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c || !MDAlmacen)
        return;
    MostrarEstado(QStringLiteral("Buscando Partes de Materiales de Producción Sin Movimiento..."));
    const QDateTime desde(TextoAFechaHoraDef(DesdeFecha->text()).date(), QTime(0, 0));
    const QString condicion = CondicionSinMovimiento(QStringLiteral("P.CodigoMaterial"));
    struct TParteMaterial {
        QDate Fecha;
        int Orden = 0;
        QString Componente;
        int Linea = 0;
    };
    QList<TParteMaterial> partes;
    for (const QVariantList& v : FilasIrregularidades(
             QStringLiteral("SELECT P.Fecha, P.NumeroOrden, P.CodigoComponente, P.Linea FROM PARTMAT P") + condicion
                 + QStringLiteral(" ORDER BY P.Fecha, P.NumeroOrden, P.CodigoComponente, P.Linea"),
             {desde}))
        partes.append({v.value(0).toDateTime().date(), v.value(1).toInt(), v.value(2).toString(), v.value(3).toInt()});
    const QStringList articulos = ArticulosDesde(
        FilasIrregularidades(QStringLiteral("SELECT P.CodigoMaterial, MIN(P.Fecha) FROM PARTMAT P") + condicion
                                 + QStringLiteral(" GROUP BY P.CodigoMaterial ORDER BY P.CodigoMaterial"),
                             {desde}));
    QString texto;
    if (partes.isEmpty()) {
        texto = QStringLiteral("No hay partes de materiales de Producción sin movimiento.");
    } else {
        QStringList lista;
        for (const TParteMaterial& p : partes)
            lista
                << (fw::FechaRegional(p.Fecha) + u'/' + QString::number(p.Orden) + u'/' + p.Componente).toHtmlEscaped();
        texto = TfGENEBIRR::ColorearTexto(
            kRojo, QStringLiteral("Los siguientes partes de materiales (FECHA/OF/COMP) de Producción no tienen "
                                  "movimiento asociado (o es incorrecto): ")
                       + lista.join(QStringLiteral(", ")));
        if (CorregirIrregularidades->isChecked()) {
            const bool control = MDAlmacen->Parametro(QStringLiteral("ControlAlmacenes")) == kSi;
            const QString almacenProduccion = MDAlmacen->Parametro(QStringLiteral("AlmacenProduccion"));
            QStringList errores;
            for (const TParteMaterial& p : partes) {
                const QString identificacion =
                    QString::number(p.Orden) + u'/' + p.Componente + u'/' + QString::number(p.Linea);
                MostrarEstado(QStringLiteral("Insertando movimientos de partes de materiales...")
                              + fw::FechaRegional(p.Fecha) + u'/' + identificacion);
                QString almacen;
                if (control) {
                    almacen =
                        produccion::Fila(QStringLiteral("SELECT CodigoAlmacen FROM ORDEN WHERE Numero = ?"), {p.Orden})
                            .value(QStringLiteral("codigoalmacen"))
                            .toString();
                    if (almacen.isEmpty())
                        almacen = almacenProduccion;
                }
                // Waste of the order comes back into stock (EDE), as posting
                // the report records it; anything else leaves for the order.
                const QVariantMap f = produccion::Fila(
                    QStringLiteral("SELECT P.CodigoMaterial, P.Cantidad, P.NumeroOrden, O.NumeroSecuencia, "
                                   "P.NumeroLote, P.Version, P.Fecha, P.Hora, C.Tipo FROM PARTMAT P "
                                   "LEFT JOIN OORDEN O ON O.NumeroOrden = P.NumeroOrden "
                                   "AND O.CodigoComponente = P.CodigoComponente "
                                   "AND O.NumeroOperacion = P.NumeroOperacion "
                                   "LEFT JOIN CORDEN C ON C.NumeroOrden = P.NumeroOrden "
                                   "AND C.NumeroOperacion = P.NumeroOperacion "
                                   "AND C.CodigoArticulo = P.CodigoComponente "
                                   "AND C.CodigoComponente = P.CodigoMaterial "
                                   "WHERE P.NumeroOrden = ? AND P.CodigoComponente = ? AND P.Linea = ?"),
                    {p.Orden, p.Componente, p.Linea});
                TDatosMovimiento d;
                d.CodigoArticulo = f.value(QStringLiteral("codigomaterial")).toString();
                d.TipoMovimiento = f.value(QStringLiteral("tipo")).toString() == QLatin1String("Desperdicio")
                                       ? QStringLiteral("EDE")
                                       : QStringLiteral("SOF");
                d.Version = f.value(QStringLiteral("version")).toString();
                d.NumeroLote = f.value(QStringLiteral("numerolote")).toString();
                d.LineaDocumento = f.value(QStringLiteral("numerosecuencia")).toInt();
                d.NumeroDocumento = p.Orden;
                d.Cantidad = std::fabs(NumeroIrregularidad(f.value(QStringLiteral("cantidad"))));
                d.CodigoAlmacen = almacen;
                d.Fecha = DiaMovimiento(f.value(QStringLiteral("fecha")));
                d.Hora = HoraMovimiento(f.value(QStringLiteral("hora")));
                RepararParte(*c, d, QStringLiteral("OF/COMP/LIN ") + identificacion + QStringLiteral(": "),
                             QStringLiteral("UPDATE PARTMAT SET NumeroMovimiento = ? WHERE NumeroOrden = ? AND "
                                            "CodigoComponente = ? AND Linea = ?"),
                             {p.Orden, p.Componente, p.Linea}, errores);
            }
            texto += TextoCorreccion(
                articulos, errores,
                QStringLiteral("Todos los partes de materiales de Producción sin movimiento han sido corregidos."));
        }
    }
    InformeGlobal << QStringLiteral("<hr><b>Informe de Partes de Materiales de Producción Sin Movimiento:</b>\r\n\r\n")
                         + texto + QStringLiteral("\r\n");
    MostrarEstado(QString());
}

void TfPRODBIRR::pbProcesarClick(QObject*)
{
    if (!ValidarDatos())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("El proceso se iniciará a continuación. ¿Desea continuar?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("NO"))
        return;
    {
        fw::ui::TCursorEspera espera;
        pbProcesar->setEnabled(false);
        pbSalir->setEnabled(false);
        InformeGlobal.clear();
        InformeGlobal << QStringLiteral("<center><b>")
                             + TfGENEBIRR::ColorearTexto(QStringLiteral("Color=Azul"),
                                                         QStringLiteral("INFORME DE BUSQUEDA DE IRREGULARIDADES"))
                             + QStringLiteral("</b></center>");
        try {
            if (cbBuscarPartesMaterialesFabricacionSinMovimiento->isChecked())
                BuscarPartesFabricacionSinMovimiento();
            if (cbBuscarPartesMaterialesProduccionSinMovimiento->isChecked())
                BuscarPartesProduccionSinMovimiento();
        } catch (...) {
            pbProcesar->setEnabled(true);
            pbSalir->setEnabled(true);
            throw;
        }
        pbProcesar->setEnabled(true);
        pbSalir->setEnabled(true);
    }
    if (EmitirInforme->isChecked())
        PuertaPantallas().MostrarDetalle(QStringLiteral("Informe de Búsqueda de Irregularidades de Producción"),
                                         QStringLiteral("<font face=\"Segoe UI\" size=\"")
                                             + QString::number(ScaleValue(2)) + QStringLiteral("\">")
                                             + InformeGlobal.join(QString()) + QStringLiteral("</font>"),
                                         QStringLiteral("Interprete=HTML\r\nFormato=500,400"));
}

// The customer-article agreements master beyond the standard pattern:
// the checks of a agreement, its ranges deleted with it, and the bulk
// operations on the agreements shown.
#include "sales/TfFACTECLA.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Redondeo.h"
#include "platform/widgets/FiltroEventos.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <QLabel>
#include <QVBoxLayout>
#include <QMenu>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using fw::dataset::TDataSetState;

namespace tfFactEclaEspecificaciones {

// A prompt answered with a value that reads as a number (Entero: a whole
// one), named Nombre in the warning; nullopt when empty or refused.
std::optional<QString> PedirNumero(const QString& Texto, const QString& Propuesta, const QString& Nombre,
                                   bool Entero = false)
{
    QString valor = Propuesta;
    MensajePedirDato(Texto, valor);
    if (valor.trimmed().isEmpty())
        return std::nullopt;
    if (!(Entero ? ValidarEntero(valor, Nombre) : ValidarFloat(valor, Nombre)))
        return std::nullopt;
    return valor.trimmed();
}

bool Confirmado(const QString& Pregunta)
{
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI");
}

} // namespace tfFactEclaEspecificaciones

using namespace tfFactEclaEspecificaciones;

void TfFACTECLA::CrearRangos()
{
    EspecificacionRango = new TZRBTable(this);
    EspecificacionRango->setObjectName(QStringLiteral("EspecificacionRango"));
    EspecificacionRango->SetDatabaseName(QStringLiteral("ZRBPDX"));
    EspecificacionRango->SetTableName(QStringLiteral("CLIEARTR"));
    EspecificacionRango->SetMasterFields(QStringLiteral("CodigoCliente;CodigoArticulo"));
    DataSource2 = new TZRBDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(EspecificacionRango);
    DataSource2->AutoEdit = true;
    DBGridRangos = new TZRBDBGrid(AreaCliente());
    DBGridRangos->setObjectName(QStringLiteral("DBGridRangos"));
    DBGridRangos->SetDataSource(DataSource2);
    const auto columna = [](const char* Campo, const QString& Titulo, int Ancho) {
        fw::ui::TColumn c;
        c.FieldName = QLatin1String(Campo);
        c.Title = Titulo;
        c.Width = Ancho;
        return c;
    };
    DBGridRangos->SetColumns({columna("Linea", QStringLiteral("Línea"), 40),
                              columna("DesdeFecha", QStringLiteral("Desde Fecha"), 90),
                              columna("HastaFecha", QStringLiteral("Hasta Fecha"), 90),
                              columna("DesdeCantidad", QStringLiteral("Desde Cantidad"), 90),
                              columna("HastaCantidad", QStringLiteral("Hasta Cantidad"), 90),
                              columna("PrecioVenta", QStringLiteral("P.Venta"), 80),
                              columna("DtoLinea1", QStringLiteral("%Dto 1"), 50),
                              columna("DtoLinea2", QStringLiteral("%Dto 2"), 50),
                              columna("DtoLinea3", QStringLiteral("%Dto 3"), 50),
                              columna("Comision", QStringLiteral("Comisión"), 60),
                              columna("Observaciones", QStringLiteral("Observaciones"), 200)});
    DBGridRangos->setMaximumHeight(160);
    DisposicionCliente()->addWidget(new QLabel(QStringLiteral("Rango"), AreaCliente()));
    DisposicionCliente()->addWidget(DBGridRangos);
    // Leaving the ranges saves the one being typed.
    fw::ui::AlEvento(DBGridRangos, QEvent::FocusOut, [this] {
        QWidget* destino = QApplication::focusWidget();
        if (destino && (destino == DBGridRangos || DBGridRangos->isAncestorOf(destino)))
            return;
        GrabarRangoPendiente();
    });
}

void TfFACTECLA::GrabarRangoPendiente()
{
    const TDataSetState estado = EspecificacionRango->State();
    if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        return;
    try {
        EspecificacionRango->Post();
    } catch (const std::exception&) {
        EspecificacionRango->Cancel();
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar los datos de rango de la especificación!"));
    }
}

void TfFACTECLA::TrasCrear()
{
    CrearMenuEspecificaciones();
    EspecificacionRango->SetMasterSource(DataSource1);
    if (!EspecificacionRango->Active())
        EspecificacionRango->Open();
    // A new range of the agreement: the next number, every date and
    // every quantity.
    EspecificacionRango->OnNewRecord = [this](fw::dataset::TDataSet& Rango) {
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        const QString articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
        int ultima = 0;
        if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
            c->ReadRows(
            QStringLiteral("SELECT MAX(Linea) FROM CLIEARTR WHERE CodigoCliente = ? AND CodigoArticulo = ?"),
            {cliente, articulo}, 1, [&](const QVariant* v) { ultima = v[0].toInt(); });
        Rango.FieldByName(QStringLiteral("CodigoCliente"))->SetAsInteger(cliente);
        Rango.FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(articulo);
        Rango.FieldByName(QStringLiteral("Linea"))->SetAsInteger(ultima + 1);
        Rango.FieldByName(QStringLiteral("DesdeFecha"))->SetValue(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        Rango.FieldByName(QStringLiteral("HastaFecha"))->SetValue(QDateTime(QDate(9940, 12, 31), QTime(0, 0)));
        Rango.FieldByName(QStringLiteral("DesdeCantidad"))->SetAsFloat(0);
        Rango.FieldByName(QStringLiteral("HastaCantidad"))->SetAsFloat(999999999);
    };
    // The ranges go in the delete's own transaction, before the
    // agreement: when one of them cannot go, the agreement stays.
    Table1->BeforeDelete = [this](fw::dataset::TDataSet&) {
        fw::db::TDbConnection* c = ConexionEmpresaActiva();
        if (!c)
            throw fw::dataset::TDataSetError(TextoTransaccionNoCompletada());
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("DELETE FROM CLIEARTR WHERE CodigoCliente = ? AND CodigoArticulo = ?"),
                   {Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                    Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()});
        if (!r.Ok())
            throw fw::dataset::TDataSetError(r.Error.Text);
    };
}

void TfFACTECLA::CrearMenuEspecificaciones()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto accion = [this](const char* Nombre, const QString& Texto, void (TfFACTECLA::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
        return a;
    };
    InicializarPrecioVenta1 = accion("InicializarPrecioVenta1", QStringLiteral("I&nicializar el Valor del Precio de Venta"),
                                     &TfFACTECLA::InicializarPrecioVenta1Click);
    AsignarValorPrecioVenta1 = accion("AsignarValorPrecioVenta1", QStringLiteral("Asignar &Valor al Precio de Venta"),
                                      &TfFACTECLA::AsignarValorPrecioVenta1Click);
    IncrementoPorcentualPrecioVenta1 =
        accion("IncrementoPorcentualPrecioVenta1", QStringLiteral("Incremento &Porcentual del Precio de Venta"),
               &TfFACTECLA::IncrementoPorcentualPrecioVenta1Click);
    InicializarDescuentos1 = accion("InicializarDescuentos1", QStringLiteral("Inicializar el Valor de los &Descuentos"),
                                    &TfFACTECLA::InicializarDescuentos1Click);
    AsignarValorDescuentos1 = accion("AsignarValorDescuentos1", QStringLiteral("Asignar Valor a los De&scuentos"),
                                     &TfFACTECLA::AsignarValorDescuentos1Click);
    DBGrid1->SetPopupMenu(PopupMenu1);
}

// ------------------------------------------------------------ checks

bool TfFACTECLA::ComprobarCampo(const QString& Campo)
{
    fw::dataset::TField* f = Table1->FieldByName(Campo);
    if (Campo == QLatin1String("CodigoCliente")) {
        if (!ModuloDatos
            || !ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("CLIENTE"), QString::number(f->AsInteger()), QString())) {
            MensajeAviso(QStringLiteral("No existe el Cliente"));
            return false;
        }
    } else if (Campo == QLatin1String("CodigoArticulo")) {
        // Any code that leads to an article stores the article's own.
        QString articulo;
        if (!MDAlmacen || !MDAlmacen->ExisteCodigoArticulo(f->AsString().trimmed(), articulo)) {
            MensajeAviso(QStringLiteral("No existe el Articulo"));
            return false;
        }
        if (articulo != f->AsString())
            f->SetAsString(articulo);
    } else if (Campo == QLatin1String("CuentaVentas")) {
        const QString cuenta = f->AsString().trimmed();
        if (cuenta.isEmpty())
            return true;
        int digitos = 0;
        if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
            c->ReadRows(QStringLiteral("SELECT DigitosCuentas FROM PARACONT"), {}, 1,
            [&](const QVariant* v) { digitos = v[0].toInt(); });
        if (cuenta.length() != digitos) {
            MensajeAviso(QStringLiteral("El número de dígitos de la Cuenta de Ventas es incorrecto"));
            return false;
        }
    }
    return true;
}

bool TfFACTECLA::ValidarDatos(int Columna)
{
    if (!TfMaestroEstandar::ValidarDatos(Columna))
        return false;
    const TDataSetState estado = Table1->State();
    if ((estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert) || ActiveControl() == pbCancelar)
        return true;
    static const QStringList kCampos{QStringLiteral("CodigoCliente"), QStringLiteral("CodigoArticulo"),
                                     QStringLiteral("CuentaVentas")};
    if (Columna >= 0) {
        const fw::dataset::TField* f = DBGrid1->CampoDeColumna(Columna);
        if (!f)
            return true;
        for (const QString& campo : kCampos)
            if (f->FieldName().compare(campo, Qt::CaseInsensitive) == 0)
                return ComprobarCampo(campo);
        return true;
    }
    for (const QString& campo : kCampos)
        if (!ComprobarCampo(campo))
            return false;
    return true;
}

// ------------------------------------------------------------ bulk operations

void TfFACTECLA::OperacionMasiva(const QString& Titulo, const QString& Asignaciones,
                                 const std::function<QVariantList(double Precio)>& Valores)
{
    fOmitidos = 0;
    if (Table1->State() != TDataSetState::dsBrowse || TModuloDatos::EsTablaVacia(Table1))
        return;
    // The agreements the table shows, after the user's filter.
    std::vector<std::pair<int, QString>> claves;
    std::vector<double> precios;
    Table1->RecorrerFilas([&] {
        claves.emplace_back(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                            Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString());
        precios.push_back(Table1->FieldByName(QStringLiteral("PrecioVenta"))->AsFloat());
        return true;
    });
    const QVariant cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->Value();
    const QVariant articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->Value();
    fw::db::TDbConnection* conexion = ConexionEmpresaActiva();
    if (!conexion)
        return;
    fw::db::TDbConnection& c = *conexion;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    MostrarMensajeProgreso(QStringLiteral("ON"), Titulo, QStringLiteral("Procesando..."), QString());
    bool correcto = c.BeginTransaction();
    const QString sql =
        QStringLiteral("UPDATE CLIEARTI SET ") + Asignaciones + QStringLiteral(" WHERE CodigoCliente = ? AND CodigoArticulo = ?");
    for (std::size_t i = 0; correcto && i < claves.size(); ++i) {
        MostrarMensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                               QString::number(claves[i].first) + u';' + claves[i].second, QString());
        // Each record under its own savepoint: one that cannot be written
        // is skipped, and counted.
        if (!c.BeginTransaction()) {
            correcto = false;
            break;
        }
        QVariantList valores = Valores(precios[i]);
        valores << claves[i].first << claves[i].second;
        const fw::db::TDbResult r = c.Exec(sql, valores);
        if (r.Ok() && r.RowsAffected > 0) {
            correcto = c.Commit();
        } else {
            ++fOmitidos;
            correcto = c.Rollback();
        }
    }
    if (correcto)
        correcto = c.Commit();
    else if (c.InTransaction())
        c.Rollback();
    Table1->Refresh();
    Table1->Locate(QStringLiteral("CodigoCliente;CodigoArticulo"), QVariantList{cliente, articulo});
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!correcto) {
        fOmitidos = 0;
        MensajeAviso(TextoTransaccionNoCompletada());
    } else if (fOmitidos > 0) {
        MensajeAviso(QStringLiteral("No se han podido modificar %1 especificaciones.").arg(fOmitidos));
    }
}

void TfFACTECLA::InicializarPrecioVenta1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de inicializar el valor del precio de venta?")))
            return;
        OperacionMasiva(QStringLiteral("Inicializando el Precio de Venta"), QStringLiteral("PrecioVenta = ?"),
                        [](double) { return QVariantList{0.0}; });
    });
}

void TfFACTECLA::AsignarValorPrecioVenta1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de asignar valor al precio de venta?")))
            return;
        const auto precio =
            PedirNumero(QStringLiteral("Introduzca el valor del precio de venta"), QString(), QStringLiteral("Precio"));
        if (!precio)
            return;
        const double valor = TextoAFloatDef(*precio);
        OperacionMasiva(QStringLiteral("Asignando valor al Precio de Venta"), QStringLiteral("PrecioVenta = ?"),
                        [valor](double) { return QVariantList{valor}; });
    });
}

void TfFACTECLA::IncrementoPorcentualPrecioVenta1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de incrementar el valor del precio de venta?")))
            return;
        const auto porcentaje = PedirNumero(QStringLiteral("Introduzca el porcentaje a incrementar el precio de venta"),
                                            QString(), QStringLiteral("Porcentaje"));
        if (!porcentaje)
            return;
        const auto decimales = PedirNumero(QStringLiteral("Introduzca el número de decimales de precisión: "),
                                           QStringLiteral("0"), QStringLiteral("Número de Decimales de Precisión"), true);
        if (!decimales)
            return;
        const double p = TextoAFloat(*porcentaje, QString());
        const int d = decimales->toInt();
        OperacionMasiva(QStringLiteral("Incrementando el Precio de Venta"), QStringLiteral("PrecioVenta = ?"),
                        [p, d](double Precio) {
                            const long double x = (1.0L + p / 100.0L) * Precio;
                            const double r = RedondearDecimales(d, x);
                            return QVariantList{std::isfinite(r) ? r : static_cast<double>(x)};
                        });
    });
}

void TfFACTECLA::InicializarDescuentos1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de inicializar el valor de los tres descuentos de linea?")))
            return;
        OperacionMasiva(QStringLiteral("Inicializando los Descuentos"),
                        QStringLiteral("DtoLinea1 = ?, DtoLinea2 = ?, DtoLinea3 = ?"),
                        [](double) { return QVariantList{0.0, 0.0, 0.0}; });
    });
}

void TfFACTECLA::AsignarValorDescuentos1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de asignar valor a los tres descuentos de linea?")))
            return;
        QVariantList dtos;
        for (int i = 1; i <= 3; ++i) {
            const auto dto = PedirNumero(QStringLiteral("Introduzca el valor del Dto Linea %1").arg(i),
                                         QStringLiteral("0"), QStringLiteral("Descuento Linea %1").arg(i));
            if (!dto)
                return;
            dtos << TextoAFloatDef(*dto);
        }
        OperacionMasiva(QStringLiteral("Asignando valor a los Descuentos"),
                        QStringLiteral("DtoLinea1 = ?, DtoLinea2 = ?, DtoLinea3 = ?"),
                        [dtos](double) { return dtos; });
    });
}

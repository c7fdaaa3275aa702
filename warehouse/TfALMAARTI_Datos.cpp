// The item master: the checks of an item, its calculated fields and the
// figures of the "Stocks" panels.
#include "warehouse/TfALMAARTI.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfAlmaArtiDatos {

// The question is phrased in the negative: "SI" means the blank version is left out of the list,
// and ValidarCampo adds it on any other answer.
const QString kPreguntaVersionVacia = QStringLiteral(
    "¿Desea que la versión por defecto (en blanco) para el artículo no sea incluida en la lista de Otras Versiones?");
const QString kEANNoValido = QStringLiteral("El código EAN introducido no es válido");
const QString kNoExisteEspecificacion = QStringLiteral("No existe la Especificación Técnica");
// The 20 in this text is the same limit ValidarCampo compares each line with, so the two must
// change together.
const QString kVersionLarga = QStringLiteral("¡La versión supera el número de dígitos máximo (20)!");

// The lines of a memo, as the user typed them (CR LF, LF or CR).
QStringList Lineas(const QString& Texto)
{
    // CR LF has to come first in the pattern. With the single characters first, "A\r\nB" would
    // split into A, an empty line and B.
    QStringList lineas = Texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Only one trailing empty piece is dropped, the one left by the final line break. "A\r\n"
    // gives just A, while "A\r\n\r\n" gives A and an empty line, which is how a blank version is
    // kept in the list. An empty text gives an empty list.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

bool Existe(QObject* Propietario, const QString& SentenciaSQL, const QVariant& Valor)
{
    // The statement must be a COUNT with a single parameter. A value that cannot be read as a
    // number converts to 0 and so counts as not existing.
    return consultasAlmacen::Valor(Propietario, SentenciaSQL, {Valor}).toInt() > 0;
}

// A figure of the panels: the quantity template followed by one blank.
QString Figura(double Valor)
{
    QString texto;
    FormatearNumero(1, Valor, texto);
    return texto + QLatin1Char(' ');
}

} // namespace tfAlmaArtiDatos

using tfAlmaArtiDatos::Existe;

// ------------------------------------------------------------ checks

bool TfALMAARTI::ValidarCampo(QWidget* Control)
{
    // While a record is being duplicated, or once the focus is on the cancel button, every check
    // passes without a message, so leaving the form is not held up by half-typed data.
    if (EstaDuplicando || ActiveControl() == pbCancelar)
        return true;
    // The item and its technical data lines are separate datasets and either can be in edit on its
    // own. Rules 1 to 8 need the item in edit, rule 9 needs the lines.
    const bool articulo = Editando(Table1);
    if (!articulo && !Editando(Especificaciones))
        return true;
    // A null Control asks for the full check. With a control, only the rules tied to that control
    // run.
    const bool todos = Control == nullptr;
    auto es = [&](QWidget* Propio) { return todos || Control == Propio; };
    auto texto = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString(); };
    bool correcto = true;
    // A failure shows its message and is remembered, but the checks go on, so one full pass can
    // show several messages. Nothing sets the result back to true.
    auto fallo = [&](const QString& Mensaje) {
        MensajeAviso(Mensaje);
        correcto = false;
    };

    if (articulo) {
        // 1. The current version is one of the item's versions.
        if (todos && MDAlmacen && MDAlmacen->Parametro(QStringLiteral("ControlVersion")) == QLatin1String("SI")) {
            // This rule runs only in the full check and can change the record: it appends the
            // current version to OtrasVersiones instead of rejecting it.
            const QString version = texto("Version");
            TField* otras = Table1->FieldByName(QStringLiteral("OtrasVersiones"));
            const QStringList lineas = tfAlmaArtiDatos::Lineas(otras->AsString());
            // The comparison ignores case, so "a1" counts as listed when the memo holds "A1".
            if (!lineas.contains(version, Qt::CaseInsensitive)) {
                bool anadir = true;
                if (version.isEmpty()) {
                    QString respuesta;
                    MensajeConfirmacion(tfAlmaArtiDatos::kPreguntaVersionVacia, QStringLiteral("NO"), respuesta);
                    anadir = respuesta != QLatin1String("SI");
                }
                // The text is rebuilt with CR LF and a closing line break. Lines A and B plus a
                // blank version give "A\r\nB\r\n\r\n", which Lineas reads back as A, B and an
                // empty line, so the next check finds the blank version and does not ask again.
                if (anadir)
                    otras->SetAsString((lineas + QStringList{version}).join(QStringLiteral("\r\n"))
                                       + QStringLiteral("\r\n"));
            }
        }
        // 2, 3. The usual customer and supplier.
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        if (es(EditCodigoCliente) && cliente != 0
            && !Existe(this, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE Codigo = ?"), cliente))
            fallo(QStringLiteral("¡No existe el Cliente ") + QString::number(cliente) + QStringLiteral("!"));
        const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        if (es(EditCodigoProveedor) && proveedor != 0
            && !Existe(this, QStringLiteral("SELECT COUNT(*) FROM PROVEEDR WHERE Codigo = ?"), proveedor))
            fallo(QStringLiteral("¡No existe el Proveedor ") + QString::number(proveedor) + QStringLiteral("!"));
        // 4, 5. The accounts: existing, and not a group.
        const struct {
            // The control decides whether the row is checked, the field supplies the account and
            // the name completes the messages.
            QWidget* Edit;
            const char* Campo;
            const char* Nombre;
        } cuentas[] = {{EditCuentaVentas, "CuentaVentas", "Ventas"}, {EditCuentaCompras, "CuentaCompras", "Compras"}};
        for (const auto& c : cuentas) {
            const QString cuenta = texto(c.Campo);
            // An account is optional: an empty one passes.
            if (!es(c.Edit) || cuenta.isEmpty())
                continue;
            if (Existe(this, QStringLiteral("SELECT COUNT(*) FROM CUENTA WHERE Codigo = ?"), cuenta)) {
                // The group test comes only after the account is known to exist, so one account
                // gives one message at most. Without ModuloDatos the group test is left out.
                if (ModuloDatos && ModuloDatos->EsGrupo(cuenta))
                    fallo(QStringLiteral("¡No puede asignarse un Grupo como Cuenta de ") + QLatin1String(c.Nombre)
                          + QStringLiteral("!"));
            } else {
                fallo(QStringLiteral("¡No existe la Cuenta de ") + QLatin1String(c.Nombre) + QLatin1Char(' ') + cuenta
                      + QStringLiteral("!"));
            }
        }
        // 6. Every inspection range exists.
        if (es(MemoCodigoGama))
            for (const QString& gama : tfAlmaArtiDatos::Lineas(texto("CodigoGama")))
                if (!gama.trimmed().isEmpty()
                    && !Existe(this, QStringLiteral("SELECT COUNT(*) FROM GCNTROL WHERE Codigo = ?"), gama.trimmed()))
                    fallo(QStringLiteral("¡No existe la Gama de Control ") + gama + QStringLiteral("!"));
        // 7. The EAN code with its check digit.
        const QString ean = texto("CodigoEAN");
        // The parameter switches the whole rule on; with any value other than "SI" the code is
        // accepted as typed. When the rule succeeds, the code returned by CodigoEAN replaces the
        // typed one in the field.
        if (es(EditCodigoEAN) && !ean.isEmpty() && MDAlmacen
            && MDAlmacen->Parametro(QStringLiteral("CalcularCodigoEAN")) == QLatin1String("SI")) {
            QString nuevo;
            if (TMDAlmacen::CodigoEAN(ean.trimmed(), nuevo))
                Table1->FieldByName(QStringLiteral("CodigoEAN"))->SetAsString(nuevo);
            else
                fallo(tfAlmaArtiDatos::kEANNoValido);
        }
        // 8. No version longer than the version field.
        if (es(MemoOtrasVersiones))
            for (const QString& version : tfAlmaArtiDatos::Lineas(texto("OtrasVersiones")))
                if (version.size() > 20)
                    fallo(tfAlmaArtiDatos::kVersionLarga);
    }
    // 9. The technical data line being typed.
    if (Editando(Especificaciones) && (todos || Control == DBGridEspecificaciones) && !ValidarEspecificacion())
        correcto = false;
    return correcto;
}

// Looks the typed code up in CODSPECT and copies its two descriptions into the line being edited.
// With SoloVacias, descriptions that already have text are kept; without it they are overwritten.
// It returns true with nothing done when no line is in edit or the code is empty, and false only
// for an unknown code.
bool TfALMAARTI::ValidarEspecificacion(bool SoloVacias)
{
    if (!Editando(Especificaciones))
        return true;
    const QString codigo = Especificaciones->FieldByName(QStringLiteral("CodigoEspecificacion"))->AsString();
    if (codigo.isEmpty())
        return true;
    const QList<QVariantList> filas = consultasAlmacen::Filas(
        this, QStringLiteral("SELECT Descripcion, DescripcionAmpliada FROM CODSPECT WHERE Codigo = ?"), {codigo});
    // The unknown code is rejected before any field is touched, so the line keeps the descriptions
    // it had.
    if (filas.isEmpty()) {
        MensajeAviso(tfAlmaArtiDatos::kNoExisteEspecificacion);
        return false;
    }
    // The order must match the columns of the SELECT, because the index picks both the field and
    // the value.
    const char* campos[] = {"Descripcion", "DescripcionAmpliada"};
    for (int i = 0; i < 2; ++i) {
        TField* campo = Especificaciones->FieldByName(QLatin1String(campos[i]));
        if (!SoloVacias || campo->AsString().isEmpty())
            campo->SetAsString(filas.first().value(i).toString());
    }
    return true;
}

// ------------------------------------------------------------ calculated fields

void TfALMAARTI::Table1CalcFields(QObject*)
{
    // A record with no code yet has nothing to look up, so its calculated fields are left unset.
    const QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
    if (codigo.isEmpty())
        return;
    auto texto = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString(); };
    auto poner = [this](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    };
    auto nombre = [this](const QString& Sentencia, const QVariant& Clave) {
        return consultasAlmacen::Valor(this, Sentencia, {Clave}).toString();
    };
    // The values of a page are fetched only while that page is visible. After a change of page,
    // the fields have to be calculated again before the new page has its figures.
    if (PaginaVisible(TabComercial)) {
        if (!texto("CuentaVentas").isEmpty())
            poner("TituloCuentaVentas",
                  nombre(QStringLiteral("SELECT Titulo FROM CUENTA WHERE Codigo = ?"), texto("CuentaVentas")));
        if (!texto("CuentaCompras").isEmpty())
            poner("TituloCuentaCompras",
                  nombre(QStringLiteral("SELECT Titulo FROM CUENTA WHERE Codigo = ?"), texto("CuentaCompras")));
        const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        if (cliente != 0)
            poner("NombreClienteHabitual",
                  nombre(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), cliente));
        const int proveedor = Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
        if (proveedor != 0)
            poner("NombreProveedorHabitual",
                  nombre(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), proveedor));
    }
    if (PaginaVisible(TabStocks) && MDAlmacen) {
        const QDateTime ultimo = MDAlmacen->FechaUltimoMovimiento(codigo);
        // An empty date is not written, so an item without movements leaves the field unset.
        if (!fw::EsFechaVacia(ultimo))
            poner("FechaUltimoMovimiento", ultimo);
        const double stock = MDAlmacen->StockArticulo(codigo);
        poner("StockExistencias", stock);
        // The converted stocks are set only when the item has that alternative unit; both start
        // from the same stock figure in the item's own unit.
        if (!texto("UnidadAlternativaCompra").isEmpty())
            poner("StockExistenciasAltCompra",
                  MDAlmacen->ConvertirCantidad(stock, codigo, QStringLiteral("MedidaACompra")));
        if (!texto("UnidadAlternativaVenta").isEmpty())
            poner("StockExistenciasAltVenta",
                  MDAlmacen->ConvertirCantidad(stock, codigo, QStringLiteral("MedidaAVenta")));
    }
    if (PaginaVisible(TabPrecios) && MDAlmacen) {
        poner("PrecioMedio", MDAlmacen->PrecioMedio(codigo));
        poner("UltimoPrecioCompra", MDAlmacen->UltimoPrecioCompra(codigo, QString()));
        const QList<QVariantList> tarifas = consultasAlmacen::Filas(
            this,
            QStringLiteral("SELECT NumeroTarifa, Precio FROM TARIFA WHERE CodigoArticulo = ? AND NumeroTarifa "
                           "BETWEEN 1 AND 3 ORDER BY NumeroTarifa"),
            {codigo});
        for (const QVariantList& t : tarifas) {
            const int numero = t.value(0).toInt();
            // The number becomes part of the field name, so row 2 fills Tarifa2. A tariff with no
            // row leaves its field unset. The temporary Latin-1 text lives until poner returns,
            // which is long enough because poner does not keep the pointer.
            if (numero >= 1 && numero <= 3)
                poner(QStringLiteral("Tarifa%1").arg(numero).toLatin1().constData(),
                      consultasAlmacen::Numero(t.value(1)));
        }
    }
    // GRANTAB is keyed by table name as well as code, so the name is translated through
    // ModuloDatos first. Unlike the blocks above, this lookup does not depend on the visible page.
    const QString tabla =
        ModuloDatos ? ModuloDatos->NombreTablaOriginal(Table1->TableName()) : QStringLiteral("ARTICULO");
    const QVariant grupo = consultasAlmacen::Valor(
        this,
        QStringLiteral("SELECT GrupoAnalisis FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY "
                       "GrupoAnalisis"),
        {tabla, codigo});
    if (grupo.isValid() && !grupo.isNull())
        poner("GrupoAnalisis1", grupo.toString());
}

// A stock below zero shows in the style's red; the pending panels have no
// colour rule.
void TfALMAARTI::ColorStock()
{
    // The sign is read from the text on display, not from the field, so this must run after the
    // edits have received their new text.
    for (fw::ui::TDBEdit* edit : {EditStockExistencias, EditStockExistenciasAltCompra, EditStockExistenciasAltVenta}) {
        QPalette paleta = edit->palette();
        // The other branch puts the form's normal text colour back; without it an edit would stay
        // red after moving to an item with positive stock.
        paleta.setColor(QPalette::Text, edit->text().startsWith(QLatin1Char('-')) ? GetBetterColor(QColor(Qt::red))
                                                                                  : palette().color(QPalette::Text));
        edit->setPalette(paleta);
    }
}

// ------------------------------------------------------------ stock panels

void TfALMAARTI::MostrarCantidadesStock()
{
    // Everything is cleared before the early return below, so a new record, or a form without
    // MDAlmacen, does not keep the figures of the previous item.
    for (auto& fila : PanelStock)
        for (QLineEdit* panel : fila)
            panel->clear();
    EditFechaUltimoInventario->clear();
    // During an insert the code is taken as empty even if one has been typed, so the panels stay
    // blank until the record leaves that state.
    const QString codigo = Table1->State() == TDataSetState::dsInsert
                               ? QString()
                               : Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
    if (codigo.isEmpty() || !MDAlmacen)
        return;
    const QDateTime inventario = MDAlmacen->FechaUltimoInventario(codigo, TMDAlmacen::Hoy());
    if (!fw::EsFechaVacia(inventario))
        EditFechaUltimoInventario->setText(fw::FechaRegional(inventario.date()));

    const double E = MDAlmacen->CantidadPteEnviar(codigo);
    const double R = MDAlmacen->CantidadPteRecibir(codigo);
    const double F = MDAlmacen->PendienteFabricacion(codigo);
    const double S = MDAlmacen->ReservadoFabricacion(codigo);
    const double D = MDAlmacen->Disponible(codigo);
    const bool conCompra = !Table1->FieldByName(QStringLiteral("UnidadAlternativaCompra"))->AsString().isEmpty();
    const bool conVenta = !Table1->FieldByName(QStringLiteral("UnidadAlternativaVenta"))->AsString().isEmpty();
    // Only "NO" turns this off; any other value, an empty one included, means the pending orders
    // are held in the sales unit.
    const bool ventaEnPedido =
        preciosAlmacen::ParametroGeneral(MDAlmacen->Conexion(), QStringLiteral("UdAltVentaEnPedido"))
        != QLatin1String("NO");
    auto convertir = [&](double Cantidad, const char* Modo) {
        return MDAlmacen->ConvertirCantidad(Cantidad, codigo, QLatin1String(Modo));
    };
    // Pending to send in stock units: the orders may hold it in the sales
    // unit.
    const double E0 = !ventaEnPedido || !conVenta ? E : convertir(E, "VentaAMedida");
    // Pending to receive: in the purchase unit when the item has one.
    const double R0 = conCompra ? convertir(R, "CompraAMedida") : R;
    // The position is the row of PanelStock: to send, to receive, reserved, in production,
    // available. The purchase and sales arrays below must keep the same order.
    const double medida[NumeroFiguras] = {E0, R0, S, F, D};
    for (int f = 0; f < NumeroFiguras; ++f)
        PanelStock[f][UdMedida]->setText(tfAlmaArtiDatos::Figura(medida[f]));
    if (conCompra) {
        // R is shown as it was read, since it is already in the purchase unit. If 5 to receive
        // converts to 60 in stock units, the stock column shows 60 and this one 5, with no
        // conversion back. The others start from stock units, which is why E0 is used and not E.
        const double compra[NumeroFiguras] = {convertir(E0, "MedidaACompra"), R, convertir(S, "MedidaACompra"),
                                              convertir(F, "MedidaACompra"), convertir(D, "MedidaACompra")};
        for (int f = 0; f < NumeroFiguras; ++f)
            PanelStock[f][UdCompra]->setText(tfAlmaArtiDatos::Figura(compra[f]));
    }
    if (conVenta) {
        // E needs no conversion here when the orders already hold it in the sales unit; if not, it
        // is in stock units and is converted. R goes through R0, since only stock units can be the
        // source of this conversion.
        const double venta[NumeroFiguras] = {ventaEnPedido ? E : convertir(E, "MedidaAVenta"),
                                             convertir(R0, "MedidaAVenta"), convertir(S, "MedidaAVenta"),
                                             convertir(F, "MedidaAVenta"), convertir(D, "MedidaAVenta")};
        for (int f = 0; f < NumeroFiguras; ++f)
            PanelStock[f][UdVenta]->setText(tfAlmaArtiDatos::Figura(venta[f]));
    }
}

// An article named in any of the ways users and documents name it (its
// code, alternative code, EAN code, drawing number, or a customer's or a
// supplier's own code) turned into its code; the EAN-13 check digit; the
// colour of a grade of progress.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "data/PuertaPantallas.h"

#include <QApplication>
#include <QGuiApplication>

using namespace consultasAlmacen;

namespace tmdAlmacenCodigos {

// The hourglass while a code is looked up.
class TEsperaCodigo {
public:
    // Whether there is a widget application is asked once and kept in activo_, so that the
    // destructor undoes exactly what the constructor did. Without a QApplication no cursor is
    // touched.
    TEsperaCodigo() : activo_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (activo_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Override cursors are stacked by Qt, so each one set needs one restore; leaving the block by
    // a return or an exception restores it too.
    ~TEsperaCodigo()
    {
        if (activo_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool activo_;
};

} // namespace tmdAlmacenCodigos

// True with the article's code in CodigoArticulo, or false with it empty. It is also the last
// resort of ExisteCodigoTerceroArticulo.
bool TMDAlmacen::ExisteCodigoArticulo(const QString& CualquierCodigo, QString& CodigoArticulo)
{
    // The result is emptied before the text is read, so the two arguments must not be the same
    // string: the text to look up would be lost.
    CodigoArticulo.clear();
    if (CualquierCodigo.isEmpty())
        return false;
    // One fixed order, so that a text that names two articles in two ways
    // always gives the same one: the code itself, then the alternative
    // code, the EAN code and the drawing number.
    // The code itself is asked as the line's pricing asks for the article.
    CodigoArticulo = preciosAlmacen::Articulo(Conexion(), CualquierCodigo).Texto(QStringLiteral("Codigo"));
    if (!CodigoArticulo.isEmpty())
        return true;
    // Only these fixed column names are joined into the statement; the text itself is bound as a
    // value.
    for (const char* campo : {"CodigoAlternativo", "CodigoEAN", "NumeroPlano"}) {
        CodigoArticulo = Valor(this,
                               QStringLiteral("SELECT Codigo FROM ARTICULO WHERE ") + QLatin1String(campo)
                                   + QStringLiteral(" = ? ORDER BY Codigo"),
                               {CualquierCodigo})
                             .toString();
        if (!CodigoArticulo.isEmpty())
            return true;
    }
    return false;
}

bool TMDAlmacen::ExisteCodigoTerceroArticulo(bool Cliente, int CodigoTercero, const QString& CualquierCodigo,
                                             QString& CodigoArticulo)
{
    // As in ExisteCodigoArticulo, the two strings passed must be different objects.
    CodigoArticulo.clear();
    const QString tablaTercero = Cliente ? QStringLiteral("CLIENTE") : QStringLiteral("PROVEEDR");
    const QString tablaArticulo = Cliente ? QStringLiteral("CLIEARTI") : QStringLiteral("PROVARTI");
    const QString campo = Cliente ? QStringLiteral("CodigoCliente") : QStringLiteral("CodigoProveedor");
    int tercero = CodigoTercero;
    // A third party of 0 means that the user picks one from the customer or supplier table; giving
    // up the search ends with false.
    if (tercero == 0) {
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(tablaTercero, 0, QString(), QString());
        if (!elegido || elegido->isEmpty())
            return false;
        tercero = elegido->first().toInt();
        // With no text to look up, the user picks among the rows of the chosen third party, and
        // the second field of the row is taken as the article. The answer is true even when no row
        // is picked, so a caller has to look at CodigoArticulo as well.
        if (CualquierCodigo.isEmpty()) {
            const std::optional<QStringList> fila =
                ServiciosBusqueda().BuscarEnTabla(tablaArticulo, 0, campo + u'=' + QString::number(tercero), QString());
            if (fila && fila->size() > 1)
                CodigoArticulo = fila->at(1);
            return true;
        }
    }
    if (CualquierCodigo.isEmpty())
        return false;
    {
        // The block ends the hourglass before the general search below starts.
        tmdAlmacenCodigos::TEsperaCodigo espera;
        CodigoArticulo =
            Valor(this,
                  QStringLiteral("SELECT CodigoArticulo FROM ") + tablaArticulo + QStringLiteral(" WHERE ") + campo
                      + QStringLiteral(" = ? AND (CodigoArticulo = ? OR CodigoAlternativo = ?) "
                                       "ORDER BY CodigoArticulo"),
                  {tercero, CualquierCodigo, CualquierCodigo})
                .toString();
    }
    // The third party's own row wins; only without one is the text tried as a code of ours.
    if (!CodigoArticulo.isEmpty())
        return true;
    return ExisteCodigoArticulo(CualquierCodigo, CodigoArticulo);
}

std::optional<QVariantList> TMDAlmacen::CamposArticulo(const QString& CodigoArticulo, const QStringList& Campos)
{
    // No value at all for an unknown article; otherwise one value for each name in Campos, in the
    // same order.
    const preciosAlmacen::TRegistro a = preciosAlmacen::Articulo(Conexion(), CodigoArticulo);
    if (!a.Existe)
        return std::nullopt;
    QVariantList valores;
    for (const QString& campo : Campos)
        valores << a.Valor(campo);
    return valores;
}

bool TMDAlmacen::ExisteCodigoClienteArticulo(int CodigoCliente, const QString& CualquierCodigo, QString& CodigoArticulo)
{
    // A redefined routine replaces the standard search completely: with no hook set the answer is
    // false and CodigoArticulo is left as it came.
    if (EsRutinaRedefinida(QStringLiteral("ExisteCodigoClienteArticulo"))) {
        const auto& gancho = MDAlmacenExt().ExisteCodigoClienteArticulo;
        return gancho ? gancho(CodigoCliente, CualquierCodigo, CodigoArticulo) : false;
    }
    return ExisteCodigoTerceroArticulo(true, CodigoCliente, CualquierCodigo, CodigoArticulo);
}

bool TMDAlmacen::ExisteCodigoProveedorArticulo(int CodigoProveedor, const QString& CualquierCodigo,
                                               QString& CodigoArticulo)
{
    if (EsRutinaRedefinida(QStringLiteral("ExisteCodigoProveedorArticulo"))) {
        const auto& gancho = MDAlmacenExt().ExisteCodigoProveedorArticulo;
        return gancho ? gancho(CodigoProveedor, CualquierCodigo, CodigoArticulo) : false;
    }
    return ExisteCodigoTerceroArticulo(false, CodigoProveedor, CualquierCodigo, CodigoArticulo);
}

bool TMDAlmacen::CodigoEAN(const QString& CodigoAntiguo, QString& CodigoNuevo)
{
    // Twelve digits get their check digit; with thirteen the last one is dropped and worked out
    // again, not compared. On false CodigoNuevo is not touched.
    if (CodigoAntiguo.size() != 12 && CodigoAntiguo.size() != 13)
        return false;
    const QString digitos = CodigoAntiguo.left(12);
    int pares = 0;
    int impares = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = digitos.at(i);
        // Compared with '0' and '9' and not with isDigit, which also accepts digits of other
        // scripts, whose value the subtraction below would get wrong.
        if (c < u'0' || c > u'9')
            return false;
        // d1..d12 from the left: the even places weigh three.
        ((i + 1) % 2 == 0 ? pares : impares) += c.unicode() - u'0';
    }
    // For 123456789012 the even places add up to 22 and the odd ones to 26: 22 * 3 + 26 = 92, so
    // the digit is 8. The outer % 10 turns a 10 into 0 when the sum is a multiple of ten.
    const int control = (10 - (pares * 3 + impares) % 10) % 10;
    CodigoNuevo = digitos + QString::number(control);
    return true;
}

QColor TMDAlmacen::ColorGradoAvance(const QString& GradoAvance)
{
    // Green stays for whatever is not "1", "2" or "3", an empty grade included.
    QColor color(0, 128, 0);
    if (GradoAvance == QLatin1String("1"))
        color = QColor(0, 0, 255);
    else if (GradoAvance == QLatin1String("2"))
        color = QColor(255, 0, 255);
    else if (GradoAvance == QLatin1String("3"))
        color = QColor(255, 0, 0);
    return PuertaPantallas().ColorSegunEstilo(color);
}

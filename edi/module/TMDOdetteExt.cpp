/*
 * Holds the registry text that decides which module routines are replaced, and the default bodies
 * of the hooks, which do no work beyond clearing a result or answering false.
 */
#include "edi/module/TMDOdetteExt.h"

namespace TMDOdetteExt {

// Made at the first call and returned by reference, so what a caller writes holds for the whole
// program.
QString& Registro()
{
    static QString registro;
    return registro;
}

bool EstaRedefinida(const QString& Nombre)
{
    // The colons on both sides keep a name from matching inside a longer one:
    // ":ImportarMensajeXML:" does not answer for "ImportarMensaje".
    return !Nombre.isEmpty() && Registro().contains(u':' + Nombre + u':');
}

// Cleared so that an earlier text is not taken for recorded message numbers.
void ImportarMensajeEDIFACT(const QString&, const QString&, QString& Resultado, const QString&)
{
    Resultado.clear();
}

void ImportarMensajeXML(const QString&, const QString&, QString& Resultado, const QString&)
{
    Resultado.clear();
}

void ImportarMensajeVDA(const QString&, const QString&, QString& Resultado, const QString&)
{
    Resultado.clear();
}

void ImportarMensajeX12(const QString&, const QString&, QString& Resultado, const QString&)
{
    Resultado.clear();
}

void ImportarMensajeNexMart(const QString&, const QString&, QString& Resultado, const QString&)
{
    Resultado.clear();
}

void MostrarMensaje(const QString&, const QString&, const QString&, TResumenMensaje&) { }

void GrabarLineaDELINS() { }

void GrabarLineaDELINSNexMart() { }

void GetCodigoClienteEDI(const QString&, const QString&, QString&) { }

bool GenerarPedidosDeCliente(const QString&)
{
    return false;
}

void ReajustaPedido(const QString&, int, const QString&) { }

void GenerarRespuestaPedidoEDI(QString& Resultado)
{
    Resultado.clear();
}

void GenerarAlbaranEDI(QString& Resultado)
{
    Resultado.clear();
}

void GenerarFacturae(QString& Resultado)
{
    Resultado.clear();
}

} // namespace TMDOdetteExt

#pragma once
// What a grid works out for each line of a document, read a page of lines
// at a time as the grid asks for them: a line not yet known loads its whole
// page (the lines numbered from a multiple of the page size plus one to the
// next multiple, so that rows drawn upwards or downwards fall in the same
// page) with one call of the loader, and a page drawn again or a cell
// painted reads nothing. With read-ahead, a grid that scrolls on from the
// pages loaded last (the page right after them, or right before them going
// up) loads twice as many pages at once as the last time (or the times the
// cache is made with), up to the most allowed, so a walk through a long
// document costs a few calls rather than one a page. Olvidar() after a
// refresh or a change of the lines.
#include <QHash>
#include <QList>
#include <QPair>

#include <algorithm>
#include <functional>
#include <utility>

namespace fw {

template <class T> class TPaginaLineas {
public:
    // The values of the document's lines numbered Desde to Hasta that
    // exist; a line left out has no value (T()).
    using TCargador = std::function<QHash<int, T>(int Desde, int Hasta)>;

    // PaginasAnticipadas: the most pages one call loads while the grid
    // scrolls on (1: a page a call, no read-ahead); Crecimiento: how many
    // times the pages of the last call the next one loads while it does.
    explicit TPaginaLineas(int LineasPorPagina = 50, int PaginasAnticipadas = 1, int Crecimiento = 2)
        : fLineasPorPagina(LineasPorPagina > 0 ? LineasPorPagina : 1),
          fPaginasAnticipadas(PaginasAnticipadas > 0 ? PaginasAnticipadas : 1),
          fCrecimiento(Crecimiento > 1 ? Crecimiento : 2)
    { }

    // The value of line Linea of document Documento, its page loaded by
    // Cargar when it is not known yet; another document forgets the last.
    const T& Valor(int Documento, int Linea, const TCargador& Cargar)
    {
        if (Documento != fDocumento) {
            Olvidar();
            fDocumento = Documento;
        }
        if (const auto it = fValores.constFind(Linea); it != fValores.cend())
            return it.value();
        int desde = PrimeraDePagina(Linea);
        int hasta = desde + fLineasPorPagina - 1;
        for (const auto& [d, h] : std::as_const(fRangos))
            if (Linea >= d && Linea <= h)
                return fVacio; // a line its page did not find (a new one)
        // Scrolling on from the pages loaded last: more pages at once.
        int paginas = 1;
        bool haciaArriba = false;
        if (!fRangos.isEmpty()) {
            const auto& [ultimaDesde, ultimaHasta] = fRangos.last();
            haciaArriba = hasta == ultimaDesde - 1;
            if (desde == ultimaHasta + 1 || haciaArriba)
                paginas = std::min(fCrecimiento * fPaginasUltimas, fPaginasAnticipadas);
        }
        if (haciaArriba)
            desde = hasta - paginas * fLineasPorPagina + 1;
        else
            hasta = desde + paginas * fLineasPorPagina - 1;
        const QHash<int, T> pagina = Cargar(desde, hasta);
        ++fLecturas;
        fPaginasUltimas = paginas;
        for (auto it = pagina.cbegin(); it != pagina.cend(); ++it)
            if (it.key() >= desde && it.key() <= hasta)
                fValores.insert(it.key(), it.value());
        fRangos.append({desde, hasta});
        const auto it = fValores.constFind(Linea);
        return it != fValores.cend() ? it.value() : fVacio;
    }
    // Whether the line's page has been read (the value may still be T()).
    bool Conocida(int Documento, int Linea) const
    {
        if (Documento != fDocumento)
            return false;
        for (const auto& [d, h] : fRangos)
            if (Linea >= d && Linea <= h)
                return true;
        return false;
    }
    void Olvidar()
    {
        fValores.clear();
        fRangos.clear();
        fDocumento = -1;
        fPaginasUltimas = 1;
    }
    // The loader's calls since the start (what the benches and tests count).
    int Lecturas() const { return fLecturas; }
    int LineasPorPagina() const { return fLineasPorPagina; }
    // The first line of Linea's page (pages 1 to n, n + 1 to 2n, …; line 0
    // and below in the pages before the first).
    int PrimeraDePagina(int Linea) const
    {
        const int n = fLineasPorPagina;
        const int pagina = Linea > 0 ? (Linea - 1) / n : -((n - Linea) / n);
        return pagina * n + 1;
    }

private:
    int fLineasPorPagina;
    int fPaginasAnticipadas;
    int fCrecimiento;
    int fPaginasUltimas = 1; // the pages the last call loaded
    int fDocumento = -1;
    int fLecturas = 0;
    QHash<int, T> fValores;
    QList<QPair<int, int>> fRangos; // the lines each loaded page covers
    const T fVacio{};
};

} // namespace fw
